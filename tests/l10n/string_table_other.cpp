// Carries a string table of its own; the string-table tests load it as data.
int main() {
    return 0;
}
