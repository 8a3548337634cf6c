#pragma once
#include <QString>
#include <QStringList>

// What the program asks of the desktop outside its own windows: the Trash, showing a file in the file manager,
// sleep and shut down, a music library. The application object hands the real actions to those that use them;
// tests hand them a RecordingSystemActions, so no test can ever suspend or power off the machine.
class SystemActions {
public:
    virtual ~SystemActions() = default;

    // Moves a file or folder to the Trash. False (with a reason) when it could not.
    virtual bool moveToTrash(const QString& path, QString* error = nullptr);
    // Shows the file selected in the desktop's file manager (ShowItems over D-Bus, else opens its folder).
    // Does nothing for an empty path or a file that does not exist.
    virtual void reveal(const QString& path);
    // Suspends / powers off the machine through logind.
    virtual void sleep();
    virtual void shutDown();
    // Adds a file to the user's music library. Not available on this platform: returns false.
    virtual bool addToMusicLibrary(const QString& path);
    // Whether a music library can be added to (the preferences offer the choice only then).
    virtual bool musicLibraryAvailable() const { return false; }
    // Opens a file with the desktop's default program.
    virtual void openWithDefault(const QString& path);
};

// Records what was asked instead of doing it (tests). Trash moves really happen unless trashFails is set,
// so a test can look at what is left.
class RecordingSystemActions : public SystemActions {
public:
    bool moveToTrash(const QString& path, QString* error = nullptr) override;
    void reveal(const QString& path) override { revealed << path; }
    void sleep() override { ++sleeps; }
    void shutDown() override { ++shutdowns; }
    bool addToMusicLibrary(const QString& path) override
    {
        addedToLibrary << path;
        return false;
    }
    void openWithDefault(const QString& path) override { opened << path; }

    bool trashFails = false;
    QStringList trashed, revealed, addedToLibrary, opened;
    int sleeps = 0, shutdowns = 0;
};
