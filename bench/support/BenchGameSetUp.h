#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace bench
{
// Readies the shipped game for a benchmark that plays it: a fresh data folder (emptied first),
// the assets of PA_FRAME_ASSETS when set (another build's, to compare side by side), a seeded
// random on a fixed clock, local services and the scene list. False with _Error set on failure.
bool SetUpGame(const std::filesystem::path& _DataFolder, uint32_t _Seed, std::string& _Error);
} // namespace bench
