#include <gtest/gtest.h>

#include <link.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/avutil.h>
}

namespace {

bool mapped(const char* name)
{
    struct Look {
        const char* name;
        bool found;
    } look{name, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* l = static_cast<Look*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, l->name))
                l->found = true;
            return 0;
        },
        &look);
    return look.found;
}

} // namespace

// The media libraries are not loaded with the program: the first call of one of their functions loads them, from
// whichever threads call first at once, and each call arrives with its arguments as made, those a variadic call
// passes in vector registers among them. Each test runs in a process of its own (as ctest runs them), so this is
// the process's first call.
TEST(AvLibraries, TheFirstCallsLoadTheLibrariesAndArriveWithTheirArguments)
{
#if defined(__x86_64__)
    ASSERT_FALSE(mapped("libavformat.so"));
    ASSERT_FALSE(mapped("libavcodec.so"));
    ASSERT_FALSE(mapped("libavutil.so"));
#endif
    constexpr int kThreads = 8;
    std::vector<std::string> made(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([i, &made] {
            char text[64] = "t:";
            av_strlcatf(text, sizeof text, "%d %.2f %s %.3f", i, 2.5 * i, "x", -1.25);
            made[i] = text;
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "t:%d %.2f x -1.250", i, 2.5 * i);
        EXPECT_EQ(made[i], expected) << "thread " << i;
    }
    EXPECT_TRUE(mapped("libavformat.so"));
    EXPECT_TRUE(mapped("libavcodec.so"));
    EXPECT_TRUE(mapped("libavutil.so"));
    // Each library is the one the program was built with.
    EXPECT_EQ(avformat_version(), unsigned(LIBAVFORMAT_VERSION_INT));
    EXPECT_EQ(avcodec_version(), unsigned(LIBAVCODEC_VERSION_INT));
    EXPECT_EQ(avutil_version(), unsigned(LIBAVUTIL_VERSION_INT));
}
