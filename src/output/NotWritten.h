// The run's one record of the files it could not write: what the console names, what the
// gallery's cards say and what the write failures count. Only the write stage's thread
// adds to it.
#pragma once

#include "output/OutputKind.h"

#include <cstdint>
#include <string>
#include <vector>

struct WriteStage;

// A file of the run that could not be written.
struct NotWrittenFile {
    std::int32_t Entry = 0; // the entry whose file it is (AfterEveryEntry for the run's own)
    OutputKind Kind = OutputKind::Main;
    std::string FileName;   // inside the output folder, parts separated by '/'
    std::string Reason;     // in the words every system shares
};
// The entry of a file that belongs to no entry (the gallery's page): named after them all.
constexpr std::int32_t AfterEveryEntry = 0x7FFFFFFF;

// Counts a file of `entry` that could not be written in Counts.WriteFailed and keeps it in
// NotWritten, `fileName` as the console names it (FileNameInOutput). Every write failure
// of a run goes through here, on the stage's own thread: the writer's as they happen, a
// main file's when its entry settles, the pictures' once their threads are joined, and
// the last outputs'.
void NoteNotWritten(WriteStage& stage, std::int32_t entry, OutputKind kind, std::string fileName,
                    std::string reason);
// NoteNotWritten for a path, then false: what a writer returns for an entry not exported.
bool RefuseWrite(WriteStage& stage, std::int32_t entry, OutputKind kind, const std::string& path, const char* reason);
// Counts an entry that cannot be decoded; false, likewise.
bool RefuseUndecodable(WriteStage& stage);
// `path` as it is shown: inside the output folder, parts separated by '/' on every system.
std::string FileNameInOutput(const WriteStage& stage, const std::string& path);
// The files not written, in index order, each name once.
std::vector<NotWrittenFile> NotWrittenInIndexOrder(const WriteStage& stage);
