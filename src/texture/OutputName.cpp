#include "texture/OutputName.h"

#include "app/ExportSession.h"
#include "ipak/IwiHeader.h"
#include "linker/NameLinker.h"

Pell::xStr ComposeOutputName(ExportSession& session, int formatCode, std::uint32_t nameKey)
{
    Pell::xStr name = session.OutputDir;
    if (!name.IsEmpty() && !Platform::IsPathSeparator(name.Last()))
        name += Platform::PathSeparator;
    if (session.PrefixFormatName && formatCode >= 0 && formatCode < FormatCodeCount && FormatNames[formatCode]) {
        name += FormatNames[formatCode];
        name += '_';
    }
    if (session.UseNameLinker) {
        if (AppendLinkedName(name, nameKey))
            ++session.LinkedCount;
    } else {
        name.AppendUnsigned(nameKey);
    }
    return name;
}
