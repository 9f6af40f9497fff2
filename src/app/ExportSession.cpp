/*
 * Builds and tears down the record that one archive's export shares. The destructor frees the
 * shared progress callback, the normal image's pixels, both buffers and the open archive file.
 */
#include "app/ExportSession.h"

#include "app/Progress.h"
#include "foundation/Memory.h"

ExportSession::ExportSession(const Pell::xStr& inputPath, const Pell::xStr& outputDir)
    : InputPath(inputPath), OutputDir(outputDir)
{
    SizeList.setStep(2048);
}

ExportSession::~ExportSession()
{
    if (ProgressCallback != nullptr) {
        delete ProgressCallback;
        ProgressCallback = nullptr;
    }
    Mem_Free(NormalImage.Pixels);
    NormalImage.Pixels = nullptr;
    Mem_Free(ReadBuffer);
    Mem_Free(ImageBuffer);
    if (File != Platform::InvalidFile)
        Platform::CloseFile(File);
}
