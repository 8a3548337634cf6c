// mp4tags: sets the track total of an MP4 (M4A) file, keeping its track number.
//   mp4tags -tracks N FILE
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Checks the arguments, then reads the stored track pair, swaps its second half and saves the
// file. Bad usage exits with 2; a bad number or a file failure exits with 1.
static int usage()
{
    std::fprintf(stderr, "usage: mp4tags -tracks N FILE\n");
    return 2;
}

int main(int argc, char** argv)
{
    // -1 marks "not given", since 0 is an accepted total.
    long total = -1;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "-tracks") == 0 || std::strcmp(a, "-T") == 0) {
            if (++i >= argc)
                return usage();
            char* end = nullptr;
            total = std::strtol(argv[i], &end, 10);
            // Rejects empty text and trailing characters such as "12x"; strtol clamps on overflow,
            // so huge values fail the range test too.
            if (end == argv[i] || *end != '\0' || total < 0 || total > 65535) {
                std::fprintf(stderr, "mp4tags: \"%s\" is not a track total\n", argv[i]);
                return 1;
            }
        } else if (file.empty()) {
            file = a;
        } else {
            return usage();
        }
    }
    if (total < 0 || file.empty())
        return usage();

    TagLib::MP4::File f(file.c_str());
    if (!f.isValid() || !f.tag()) {
        std::fprintf(stderr, "mp4tags: %s is not an MP4 file\n", file.c_str());
        return 1;
    }
    // The item is written as a pair, so the number must be read first: 3/10 with -tracks 12
    // becomes 3/12, and without "trkn" it becomes 0/12.
    int number = 0;
    if (f.tag()->contains("trkn"))
        number = f.tag()->item("trkn").toIntPair().first;
    f.tag()->setItem("trkn", TagLib::MP4::Item(number, static_cast<int>(total)));
    if (!f.save()) {
        std::fprintf(stderr, "mp4tags: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}
