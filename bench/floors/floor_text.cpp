// The floor of a text report: printing its lines with stdio, one at a time. The lines come
// from a text report written by the suite, so the floor prints exactly the same rows.
// It starts the same Qt application a companion starts (whose start-up is on par with a bare
// Qt program), so that the ratio weighs the report's own work rather than that start-up.
//   floor_text LINES OUT

#include <QGuiApplication>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor_text LINES OUT\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    FILE *out = std::fopen(argv[2], "wb");
    if (!in || !out) {
        std::fprintf(stderr, "cannot read %s or write %s\n", argv[1], argv[2]);
        return 1;
    }
    for (std::string line; std::getline(in, line);)
        std::fprintf(out, "%s\n", line.c_str());
    return std::fclose(out) == 0 && in.eof() ? 0 : 1;
}
