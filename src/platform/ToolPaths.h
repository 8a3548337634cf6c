#pragma once
#include <QString>

// Where the program's own tools and pictures live: the Resources folder beside the executable.
namespace ToolPaths {

// The Resources folder (no trailing slash). Defaults to <dir of executable>/Resources.
QString resourcesFolder();
void setResourcesFolder(const QString& folder);

// Full path of a tool in the Resources folder ("coreaudiohelper", "metaflac", "mplayer", "mp4art", "mp4tags"),
// unless a test pointed that tool somewhere else.
QString tool(const QString& name);
void setToolOverride(const QString& name, const QString& path);
void clearToolOverrides();

// Path of a file in the Resources folder.
QString resource(const QString& fileName);

} // namespace ToolPaths
