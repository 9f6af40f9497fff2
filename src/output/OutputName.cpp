#include "output/OutputName.h"

#include "foundation/Dir.h"
#include "ipak/IwiHeader.h"
#include "linker/NameLinker.h"
#include "output/WriteStage.h"
#include "platform/Platform.h"

Pell::xStr ComposeFileStem(const WriteSettings& settings, int formatCode, std::uint32_t nameKey, bool& linked)
{
    Pell::xStr name;
    if (settings.PrefixFormatName && formatCode >= 0 && formatCode < FormatCodeCount && FormatNames[formatCode]) {
        name += FormatNames[formatCode];
        name += '_';
    }
    linked = false;
    if (settings.UseNameLinker)
        linked = AppendLinkedName(name, nameKey);
    else
        name.AppendUnsigned(nameKey);
    return name;
}

Pell::xStr ComposeOutputName(WriteStage& stage, int formatCode, std::uint32_t nameKey)
{
    bool linked = false;
    const Pell::xStr stem = ComposeFileStem(stage.Settings, formatCode, nameKey, linked);
    if (linked)
        ++stage.Counts.Linked;
    return Pell::Dir::Join(stage.Settings.OutputDir, stem.c_str());
}

const char* OutputExtension(int formatCode)
{
    return formatCode == FormatNormal ? ".tga" : ".dds";
}

bool NamesGiven::GiveAgain(const Pell::xStr& baseName)
{
    return !given_.insert(Platform::FileNameKey(baseName.c_str())).second;
}
