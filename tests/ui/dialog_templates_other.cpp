// Carries a dialog template of its own; the template-patch tests load it as
// the resource module.
int main() {
    return 0;
}
