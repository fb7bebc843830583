// Writes a shell shortcut through IShellLinkA and IPersistFile.
#pragma once
#include <functional>
#include <string>

enum class ShortcutResult { Saved, NoShellLink, NoFolder, SaveFailed };

// Creates a shortcut to `target` (no arguments, no working directory) with
// `description`, and saves it as the file that `linkPath` names once the
// shell link object exists; `linkPath` returns false when the folder is unknown.
ShortcutResult WriteShortcut(const std::string &target, const std::string &description,
                             const std::function<bool(std::string &)> &linkPath);
