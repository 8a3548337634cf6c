// mp4art: adds a cover picture to an MP4 (M4A) file.
//   mp4art [--optimize] --add PICTURE FILE
// --optimize is accepted for compatibility; TagLib writes the file in place.
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/tbytevector.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Parses the arguments, loads the whole picture into memory and picks its format from the leading
// bytes, then stores it as the file's cover item. The MP4 is opened only after the picture has
// passed its checks, so a bad picture leaves it untouched. Bad arguments exit with 2, failures on
// either file with 1.
static int usage()
{
    std::fprintf(stderr, "usage: mp4art [--optimize] --add PICTURE FILE\n");
    return 2;
}

int main(int argc, char** argv)
{
    std::string picture, file;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--optimize") == 0)
            continue;
        if (std::strcmp(a, "--add") == 0) {
            // Taking the value here keeps it from being read as an option or as FILE; a repeated
            // --add overrides the earlier one.
            if (++i >= argc)
                return usage();
            picture = argv[i];
        } else if (file.empty()) {
            file = a;
        } else {
            return usage();
        }
    }
    if (picture.empty() || file.empty())
        return usage();

    std::ifstream in(picture, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mp4art: cannot read picture %s\n", picture.c_str());
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The signature test below reads b[0] to b[3], so at least four bytes must exist.
    if (bytes.size() < 4) {
        std::fprintf(stderr, "mp4art: %s is not a picture\n", picture.c_str());
        return 1;
    }
    TagLib::MP4::CoverArt::Format format = TagLib::MP4::CoverArt::JPEG;
    // Unsigned matters for the PNG test: where char is signed, byte 0x89 reads as -119 and would
    // never equal 0x89.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        format = TagLib::MP4::CoverArt::PNG;
    else if (b[0] == 'B' && b[1] == 'M')
        format = TagLib::MP4::CoverArt::BMP;
    else if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
        format = TagLib::MP4::CoverArt::GIF;

    TagLib::MP4::File f(file.c_str());
    if (!f.isValid() || !f.tag()) {
        std::fprintf(stderr, "mp4art: %s is not an MP4 file\n", file.c_str());
        return 1;
    }
    TagLib::MP4::CoverArtList covers;
    covers.append(
        TagLib::MP4::CoverArt(format, TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size()))));
    // setItem replaces the whole "covr" item, so covers already in the file give way to this one.
    f.tag()->setItem("covr", TagLib::MP4::Item(covers));
    if (!f.save()) {
        std::fprintf(stderr, "mp4art: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}
