// Reading one entry: classify it from a peek at its IWI header, decode its block chain
// into the session's image buffer, and hand the image to the writer.
#pragma once

#include "ipak/IPakFormat.h"

struct ExportSession;

constexpr std::uint8_t ChunkRaw = 0x00;
constexpr std::uint8_t ChunkLzo = 0x01;
constexpr std::uint8_t ChunkSkip = 0xCF;
constexpr int MaxChunksPerBlock = 31;

// 0: not exported; 1: exported; 2: exported normal map. Failed reads and seeks are fatal.
int ReadEntry(ExportSession& session, const IPakEntry& entry);

// Decodes the chain whose first header is in session.BlockHeader and whose remaining
// stored bytes (session.ReadBytes of them) are in session.ReadBuffer. Leaves ImageEnd one
// past the decoded data. False when the chain is refused or does not fit its buffers.
bool DecodeBlocks(ExportSession& session, const IPakEntry& entry);
