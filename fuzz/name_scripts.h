#pragma once
// What fuzz_dos_names and the seeds written for it agree on about a script.

#include <cstddef>
#include <cstdint>

namespace name_scripts {

// Listing is what a script's time goes on: every entry is named and checked, and every number
// an alias tries is looked up among the names handed out in its directory. The listings of a
// script look at this many entries and handed-out names in all, and what is left of the script
// after that is not run; one script in kWholeEvery runs whole, however long.
constexpr std::size_t kListingBudget = 4000;
constexpr std::uint32_t kWholeEvery = 32;

// Which scripts run whole: by a hash of all their bytes, so that any change to a script draws
// again, and a long script's changed copies still run whole one time in kWholeEvery.
inline bool runs_whole(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    // FNV's low bits follow only the low bits of the bytes: mixed down from the high ones.
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    return hash % kWholeEvery == 0;
}

}  // namespace name_scripts
