// Facts of the running process: its id (for names of temporary files that must not collide
// with another instance's), who it runs as, the processor time it used, its threads' names,
// and how its memory allocator keeps and gives back memory.
#pragma once

namespace quorva::platform {

long CurrentProcessId();

// True when the process runs with the administrator's (root's) rights.
bool RunningAsAdministrator();

// User and system processor time of the whole process so far, in seconds.
double ProcessCpuSeconds();

// Hands the memory allocator's free pages back to the system. The C library keeps what the
// decoding threads freed in their own arenas; a viewer that plays recording after recording
// for hours would otherwise hold hundreds of MiB it no longer uses.
void ReturnFreeMemory();

// Sets the memory allocator up for hours of pictures: blocks of a MiB or more (decoded and
// shown pictures) are mapped from the system and handed straight back when freed, and the
// threads share two arenas instead of one each. Otherwise the allocator raises its mapping
// threshold after the first picture is freed, every decoding thread's arena then keeps the
// pages of the pictures it freed, and the resident size creeps up for the first half hour of
// play. Takes effect once; later calls do nothing.
void KeepLargeBlocksOutOfArenas();

// Names the calling thread for the system's tools (at most 15 characters are kept).
void NameThisThread(const char* name);

}  // namespace quorva::platform
