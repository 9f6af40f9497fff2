/*
 * Builds an output path from the folder (adding a separator only when it lacks one), an optional
 * format prefix, and the linked name or the decimal key.
 */
#include "texture/OutputName.h"

#include "ipak/IwiHeader.h"
#include "linker/NameLinker.h"
#include "platform/Platform.h"
#include "texture/WriteStage.h"

Pell::xStr ComposeOutputName(WriteStage& stage, int formatCode, std::uint32_t nameKey)
{
    Pell::xStr name = stage.Settings.OutputDir;
    if (!name.IsEmpty() && !Platform::IsPathSeparator(name.Last()))
        name += Platform::PathSeparator;
    if (stage.Settings.PrefixFormatName && formatCode >= 0 && formatCode < FormatCodeCount && FormatNames[formatCode]) {
        name += FormatNames[formatCode];
        name += '_';
    }
    if (stage.Settings.UseNameLinker) {
        // Only a successful link is counted; what is appended otherwise is up to AppendLinkedName.
        if (AppendLinkedName(name, nameKey))
            ++stage.Counts.Linked;
    } else {
        name.AppendUnsigned(nameKey);
    }
    return name;
}
