#pragma once
#include <QString>
#include <filesystem>

namespace testsupport {

// The project's sources (the corpus beside them is walked through CorpusFiles.h).
inline std::filesystem::path sourceDir() { return KELPORA_SOURCE_DIR; }

} // namespace testsupport
