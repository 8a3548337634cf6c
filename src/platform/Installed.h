#pragma once

// The implementation of a seam in force (dialogs, system actions, drive tools …): the one installed last, or
// the seam's own stand-in while none is installed. The application object installs the real ones for the
// program's run; tests install their own.
template <typename Seam>
class Installed {
public:
    // The installed implementation, else standIn.
    static Seam& orStandIn(Seam& standIn) { return current() ? *current() : standIn; }
    // Installs seam (not owned; nullptr brings back the stand-in) and returns the one it replaces.
    static Seam* install(Seam* seam)
    {
        Seam* previous = current();
        current() = seam;
        return previous;
    }

private:
    static Seam*& current()
    {
        static Seam* installed = nullptr;
        return installed;
    }
};
