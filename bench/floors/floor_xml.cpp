// The floor of the file work: what pugixml alone takes to parse a file, or to parse it and
// save it again, with its default options.
//   floor_xml parse IN
//   floor_xml save IN OUT

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    const bool save = argc == 4 && std::strcmp(argv[1], "save") == 0;
    if (!save && !(argc == 3 && std::strcmp(argv[1], "parse") == 0)) {
        std::fprintf(stderr, "usage: floor_xml parse IN | floor_xml save IN OUT\n");
        return 1;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(argv[2]);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n", argv[2], parsed.description());
        return 1;
    }
    if (save && !doc.save_file(argv[3])) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
