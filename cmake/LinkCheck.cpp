// The program that kelpora_check_links() links a whole library into: it only
// has to link.
int main() { return 0; }
