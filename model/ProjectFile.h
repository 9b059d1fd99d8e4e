#pragma once

// Qt
#include <QString>

// Std
#include <cstdint>
#include <optional>
#include <vector>

class ProjectStore;

// Reading and writing project files: 1 to 4 ring images back to back, no header.

// Writes rings 1..ring count to path, atomically: the previous file stays intact when anything
// fails. The caller has stored the current ring already (before asking for the path). On
// success the spare direction records of the current ring become blank, the file name is path,
// the modified flag is cleared and the current ring is reloaded from its slot. On failure the
// store is unchanged and error holds a message for the user.
bool SaveProjectFile(ProjectStore& store, const QString& path, QString* error);

// The bytes "Сохранить проект" would write now (with forController, the bytes a load into the
// controller would send: each ring in the controller's frame): rings 1..ring count with the
// current ring as edited and its spare direction records blank. The store is not touched.
[[nodiscard]] std::vector<std::uint8_t> ProjectBytesAsSaved(const ProjectStore& store,
                                                            bool forController = false);

// Reads up to four ring images from path. Returns the number of rings read (0 when the file
// holds no complete image: the store keeps its rings but takes the file name), or nothing when
// the file cannot be read: then the store is unchanged and error holds a message for the user.
std::optional<int> OpenProjectFile(ProjectStore& store, const QString& path, QString* error);

// Reads at most the bytes of four ring images from path.
std::optional<QByteArray> ReadProjectFileContent(const QString& path, QString* error);
