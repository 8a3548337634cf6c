#include "platform/AvLibraries.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/macros.h>
#include <libavutil/version.h>

#ifdef QUAVERO_AV_ENTRY_POINTS

// The table of entry points (AvEntryPoints.cpp in the build folder, made by cmake/AvEntryPoints.cmake).
extern "C" {
extern const unsigned quavero_av_count;
extern const char* const quavero_av_names[];
extern const unsigned char quavero_av_library[];
extern void* quavero_av_slots[];
}

namespace {

// In the order of the list given to quavero_av_entry_points; the major version is the one the program was built
// with, which names the shared library.
constexpr const char* kLibraries[] = {
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
};

[[noreturn]] void cannot(const char* what, const char* name, const char* why)
{
    std::fprintf(stderr,
                 "quavero: %s %s%s%s. The program reads media files with it; it was built for the versions of "
                 "libavformat, libavcodec and libavutil that its build found.\n",
                 what, name, why ? ": " : "", why ? why : "");
    std::abort();
}

// The functions the libraries loaded here lack (a library older than the one the program was built with): their
// entry points keep leading to quavero_av_resolve, which names the function when the program calls it.
std::vector<bool>& lacking()
{
    // Kept to the very end: another thread may still call in while the program ends.
    static auto* flags = new std::vector<bool>;
    return *flags;
}

void loadAll()
{
    void* handles[std::size(kLibraries)] = {};
    for (std::size_t i = 0; i < std::size(kLibraries); ++i) {
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i])
            cannot("cannot load", kLibraries[i], dlerror());
    }
    lacking().assign(quavero_av_count, false);
    for (unsigned i = 0; i < quavero_av_count; ++i) {
        if (void* function = dlsym(handles[quavero_av_library[i]], quavero_av_names[i]))
            __atomic_store_n(&quavero_av_slots[i], function, __ATOMIC_RELEASE);
        else
            lacking()[i] = true;
    }
}

} // namespace

// Where an entry point's slot leads before the libraries are loaded: loads them (once, whichever thread comes
// first) and returns the function that entry point stands for.
extern "C" __attribute__((used)) void* quavero_av_resolve(unsigned index)
{
    AvLibraries::load();
    if (lacking()[index])
        cannot("the media libraries have no function", quavero_av_names[index], nullptr);
    return __atomic_load_n(&quavero_av_slots[index], __ATOMIC_ACQUIRE);
}

// Reached by a jump from an entry point, with the entry's index pushed on the stack and the caller's arguments in
// their registers (al holds the count of vector registers a variadic call passes): keeps them all, resolves, and
// jumps to the function as if the caller had called it.
asm(R"(
    .text
    .globl quavero_av_lazy
    .hidden quavero_av_lazy
    .type quavero_av_lazy,@function
quavero_av_lazy:
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    subq $136, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movl 192(%rsp), %edi
    call quavero_av_resolve
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $136, %rsp
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    addq $8, %rsp
    jmp *%r11
    .size quavero_av_lazy,.-quavero_av_lazy
)");

void AvLibraries::load()
{
    static std::once_flag once;
    std::call_once(once, loadAll);
}

#else

// The libraries are linked as usual: they are loaded with the program.
void AvLibraries::load() {}

#endif
