#!/usr/bin/env python3
"""dkfind in whole runs, on a catalogue that dskvault made by indexing two floppy images (accents
in names, subdirectories, ZIP archives and their members), with comments and categories written
into it afterwards. Each selection option is checked against the same selection made through
dskvault's "Select/sort/Print" menu and written as an export file; CSV is read back with the csv
module, JSON with json.

    dkfind_test.py BIN_DIR FIXTURE_DIR
"""
import csv
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

BIN = FIXTURES = None
ENV = {"DKVCLOCK": "2026-12-22 12:00:00", "DKVICNF": "", "DKVIDIR": ""}

# Comments and categories written into the catalogue by file name (CP437 once encoded).
NOTES = {
    ("DOOM1", "ZIP"): ('Doom, shareware "episode 1"', "GAMES"),
    ("BIG", "DAT"): ("demo data", "DATA"),
    ("MANUAL", "TXT"): ("the manual, café edition", "DOCS"),
    ("CAFÉ", "TXT"): ("", "GAMES2"),
}


def run(program, args, cwd, keys=None, env=None):
    full = {**os.environ, **ENV, **(env or {})}
    if keys is not None:
        with open(os.path.join(cwd, "keys.txt"), "w", encoding="cp437") as f:
            f.write(keys)
        full["DKVKEYS"] = os.path.join(cwd, "keys.txt")
        full["DKVDRIVES"] = "A=" + os.path.join(cwd, "floppies", "*.img")
    return subprocess.run([os.path.join(BIN, program)] + args, cwd=cwd, env=full,
                          capture_output=True, timeout=120)


def add_notes(path):
    """Rewrites a standard catalogue file with the comments and categories of NOTES."""
    with open(path, "rb") as f:
        data = f.read()
    pos = data.index(b"\n", data.index(b"\n") + 1) + 1
    disks, subdirs, files = struct.unpack_from("<HHH", data, pos)
    pos += 6 + 26 * disks
    for _ in range(subdirs):
        pos = data.index(b"\n", pos + 2) + 1
    out = bytearray(data[:pos])
    for _ in range(files):
        record = data[pos:pos + 25]
        pos += 25
        texts = []
        for _ in range(2):
            if data[pos:pos + 1] == b"C":
                end = data.index(b"\n", pos)
                texts.append(data[pos + 1:end])
                pos = end + 1
            else:
                texts.append(b"")
                pos += 1
        name = record[0:9].split(b"\0")[0].decode("cp437")
        ext = record[9:13].split(b"\0")[0].decode("cp437")
        if (name, ext) in NOTES:
            texts = [t.encode("cp437") for t in NOTES[(name, ext)]]
        out += record
        for t in texts:
            out += b"C" + t + b"\n" if t else b" "
    with open(path, "wb") as f:
        f.write(bytes(out + data[pos:]))


def menu_rows(folder, options, values, sort=""):
    """The files dskvault's Select/sort/Print chooses, from its export file, in order, as
    (path, size, date) with the date as YYYY-MM-DD; the .ID entries left out."""
    out = os.path.join(folder, "OUT.CSV")
    if os.path.exists(out):
        os.remove(out)
    keys = ("<Enter><Enter>PP" + options + "<Enter>" + values + sort + "<Enter>E;YOUT.CSV<Enter>"
            "<dump><Esc><C-q>")
    result = run("dskvault", [], folder, keys)
    assert result.returncode == 0, result.stderr
    rows = []
    with open(out, encoding="cp437", newline="") as f:
        for r in csv.reader(f, delimiter=";"):
            name, ext, size, month, day, year = r[0], r[1], r[2], r[3], r[4], r[5]
            if name == "" and ext == ".ID":
                continue
            disk, subdir, archive = r[9].rstrip(), r[10], r[11]
            path = disk + ":" + ("\\" if subdir == "Root" else subdir + "\\")
            if archive:
                path += archive + "\\"
            path += name + ("." + ext if ext else "")
            year = int(year) + (1900 if int(year) >= 80 else 2000)
            rows.append((path, int(size), "%04d-%02d-%02d" % (year, int(month), int(day))))
    return rows


def find_rows(folder, args):
    result = run("dkfind", ["--format", "csv"] + args, folder)
    rows = list(csv.DictReader(io.StringIO(result.stdout.decode("utf-8"), newline="")))
    return result, [(r["path"], int(r["size"]), r["date"]) for r in rows]


class Dkfind(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="dkfind_test.")
        floppies = os.path.join(cls.folder, "floppies")
        os.makedirs(floppies)
        for n in ("1", "2"):
            shutil.copy(os.path.join(FIXTURES, "find", n + ".img"), floppies)
        # No configuration file (one key for its message); index both images from the changer
        # and write DSKVAULT.DIR.
        result = run("dskvault", [], cls.folder,
                     "<Enter><Esc>ai<Space><Space>N<Esc>w<Enter><dump>qy")
        assert result.returncode == 0, result.stderr
        add_notes(os.path.join(cls.folder, "DSKVAULT.DIR"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_each_option_selects_what_the_menu_selects(self):
        cases = [
            # name, option line, values typed, dkfind arguments
            ("names", "1", "*.TXT<Enter>DOOM?.*<Enter><Enter>", ["*.txt", "doom?.*"]),
            ("exclude", "-1", "*.ZIP<Enter><Enter>", ["--exclude", "*.zip"]),
            ("disk", "3", "GAMES1<Enter>", ["--disk", "games1"]),
            ("disk_star", "3", "*S2<Enter>", ["--disk", "*s2"]),
            ("dir", "2", "\\UTIL\\*<Enter>", ["--dir", "/util/*"]),
            ("comment", "9", "*DEMO<Enter>", ["--comment", "*demo"]),
            ("no_comment", "9", "<Enter>", ["--comment", ""]),
            ("category", "10", "GAME*<Enter>", ["--category", "game*"]),
            ("size", "12", "300<Enter>1200<Enter>", ["--size", "300..1200"]),
            ("dates", "11", "1/1/94<Enter>12/31/95<Enter>", ["--date", "1994-01-01..1995-12-31"]),
            ("no_members", "14", "", ["--no-members"]),
            ("archives", "15", "", ["--archives"]),
            ("text", "17", "READ<Enter>AF<Enter><Enter>", ["--text", "read", "--text", "af"]),
            ("text_accent", "17", "Ü<Enter><Enter>", ["--text", "ü"]),
            ("text_comment", "17", "EDITION<Enter><Enter>", ["--text", "edition"]),
            ("combined", "15,3", "UTILS2<Enter>", ["--archives", "--disk", "UTILS2"]),
        ]
        for name, options, values, args in cases:
            with self.subTest(name):
                expected = menu_rows(self.folder, options, values)
                result, found = find_rows(self.folder, args)
                self.assertEqual(result.returncode, 0 if expected else 1, result.stderr)
                self.assertEqual(found, expected)
                self.assertTrue(found, "the case should select something")

    def test_sort_keys_order_as_the_menu_orders(self):
        cases = [
            ("size_down", "-6,1,3,5,10", "-size,name,disk,dir,archive"),
            ("date_then_name", "7,1,3,5,10", "date,name,disk,dir,archive"),
            ("archive_members_after", "3,5,10,11,1", "disk,dir,archive,archive-ext,name"),
        ]
        for name, menu_keys, keys in cases:
            with self.subTest(name):
                expected = menu_rows(self.folder, "", "", menu_keys)
                _, found = find_rows(self.folder, ["--sort", keys])
                self.assertEqual(found, expected)

    def test_default_lines(self):
        result = run("dkfind", ["--dir", "\\GAMES"], self.folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode("utf-8").splitlines(), [
            'GAMES1:\\GAMES\\DOOM1.ZIP\t332\t1994-03-02 10:00:00\tDoom, shareware "episode 1"',
            "GAMES1:\\GAMES\\DOOM1.ZIP\\DOOM.EXE\t1200\t1994-02-01 10:00:00\t",
            "GAMES1:\\GAMES\\DOOM1.ZIP\\DOOM1.WAD\t300\t1994-02-01 10:00:00\t",
            "GAMES1:\\GAMES\\DOOM1.ZIP\\README.TXT\t9\t1994-02-01 10:00:00\t",
            "GAMES1:\\GAMES\\BIG.DAT\t5000\t1995-01-01 00:00:00\tdemo data",
        ])
        nul = run("dkfind", ["-0", "--disk", "UTILS2", "--no-members", "--exclude", "*.ZIP"],
                  self.folder)
        self.assertEqual(nul.stdout.decode("utf-8").split("\0"), [
            "UTILS2:\\README.TXT\t9\t1995-07-02 09:00:00\t",
            "UTILS2:\\DOCS\\MANUAL.TXT\t9\t1996-02-29 23:59:58\tthe manual, café edition",
            "UTILS2:\\DOCS\\MÜLLER.TXT\t5\t1996-03-01 00:00:00\t", ""])

    def test_csv_reads_back_with_quotes_and_accents(self):
        result = run("dkfind", ["--format", "csv", "--category", "*"], self.folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        text = result.stdout.decode("utf-8")
        self.assertTrue(text.endswith("\r\n"))
        rows = list(csv.DictReader(io.StringIO(text, newline="")))
        self.assertEqual([(r["path"], r["comment"], r["category"]) for r in rows], [
            ("GAMES1:\\CAFÉ.TXT", "", "GAMES2"),
            ("GAMES1:\\GAMES\\DOOM1.ZIP", 'Doom, shareware "episode 1"', "GAMES"),
            ("GAMES1:\\GAMES\\BIG.DAT", "demo data", "DATA"),
            ("UTILS2:\\DOCS\\MANUAL.TXT", "the manual, café edition", "DOCS"),
        ])
        member = list(csv.DictReader(io.StringIO(
            run("dkfind", ["--format", "csv", "PKUNZIP.EXE"], self.folder).stdout.decode(),
            newline="")))
        self.assertEqual(member, [{
            "path": "UTILS2:\\UTIL\\ARC\\TOOLS.ZIP\\PKUNZIP.EXE", "disk": "UTILS2",
            "directory": "\\UTIL\\ARC\\", "archive": "TOOLS.ZIP", "name": "PKUNZIP.EXE",
            "size": "5000", "date": "1995-06-01", "time": "09:00:00", "comment": "",
            "category": ""}])

    def test_json_one_object_per_line(self):
        result = run("dkfind", ["--format", "json", "--text", "doom"], self.folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        objects = [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]
        self.assertEqual([o["path"] for o in objects], [
            "GAMES1:\\GAMES\\DOOM1.ZIP", "GAMES1:\\GAMES\\DOOM1.ZIP\\DOOM.EXE",
            "GAMES1:\\GAMES\\DOOM1.ZIP\\DOOM1.WAD"])
        self.assertEqual(objects[0]["comment"], 'Doom, shareware "episode 1"')
        self.assertIsNone(objects[0]["archive"])
        self.assertEqual(objects[1]["archive"], "DOOM1.ZIP")
        self.assertEqual(objects[1]["size"], 1200)
        accent = json.loads(run("dkfind", ["--format", "json", "caf*"], self.folder).stdout)
        self.assertEqual(accent["name"], "CAFÉ.TXT")

    def test_count_and_empty_results(self):
        count = run("dkfind", ["--count", "*.TXT"], self.folder)
        self.assertEqual((count.returncode, count.stdout), (0, b"6\n"))
        for args, out in [(["*.XYZ"], b""), (["--count", "--text", "NOWHERE"], b"0\n"),
                          (["--format", "csv", "--size", "6000.."],
                           b"path,disk,directory,archive,name,size,date,time,comment,category\r\n")]:
            with self.subTest(args=args):
                result = run("dkfind", args, self.folder)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (1, out, b""))

    def test_catalogue_names(self):
        shutil.copy(os.path.join(self.folder, "DSKVAULT.DIR"), os.path.join(self.folder, "MINE.DIR"))
        cases = [("positional", ["MINE.DIR", "BIG.DAT"], {}),
                 ("host_path", [os.path.join(self.folder, "MINE.DIR"), "BIG.DAT"], {}),
                 ("option", ["-c", "MINE", "BIG.DAT"], {}),
                 ("dkvidir", ["BIG.DAT"], {"DKVIDIR": "MINE.DIR"})]
        os.rename(os.path.join(self.folder, "DSKVAULT.DIR"), os.path.join(self.folder, "KEEP.DIR"))
        try:
            for name, args, env in cases:
                with self.subTest(name):
                    result = run("dkfind", ["--count"] + args, self.folder, env=env)
                    self.assertEqual((result.returncode, result.stdout), (0, b"1\n"), result.stderr)
            missing = run("dkfind", ["BIG.DAT"], self.folder)
            self.assertEqual((missing.returncode, missing.stdout), (2, b""))
            self.assertIn(b"cannot open the catalogue C:\\DSKVAULT.DIR", missing.stderr)
        finally:
            os.rename(os.path.join(self.folder, "KEEP.DIR"), os.path.join(self.folder, "DSKVAULT.DIR"))

    def test_damaged_catalogues_and_bad_arguments(self):
        with open(os.path.join(self.folder, "DSKVAULT.DIR"), "rb") as f:
            good = f.read()
        cases = [("truncated", good[:len(good) // 2], b"Error reading database"),
                 ("not_a_catalogue", b"hello\n", b"is not a DSKVAULT database!"),
                 ("empty", b"", b"is not a DSKVAULT database!")]
        for name, data, message in cases:
            with self.subTest(name):
                with open(os.path.join(self.folder, "BAD.DIR"), "wb") as f:
                    f.write(data)
                result = run("dkfind", ["BAD.DIR", "*.*"], self.folder)
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                self.assertIn(message, result.stderr)
        for args in (["--bogus"], ["--size", "9..x"], ["--date", "1994-13-01.."],
                     ["--sort", "size,-size"], ["--format", "xml"], ["--text"]):
            with self.subTest(args=args):
                result = run("dkfind", args, self.folder)
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                self.assertTrue(result.stderr.startswith(b"dkfind: "))
        help_run = run("dkfind", ["--help"], self.folder)
        self.assertEqual(help_run.returncode, 0)
        self.assertTrue(help_run.stdout.startswith(b"usage: dkfind"))


if __name__ == "__main__":
    BIN, FIXTURES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
