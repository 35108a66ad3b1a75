// Placeholder until the console layer lands.
int main() { return 0; }
