// Carries resources of its own; the resource-stream tests load it as data and
// compress its file as their bzip2 payload.
int main() {
    return 0;
}
