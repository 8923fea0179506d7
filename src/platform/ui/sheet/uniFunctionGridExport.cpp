#include "platform/ui/sheet/uniFunctionGridExport.h"
#include "core/uniType.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/sheet/SheetIO.h"
#include <QDir>
#include <QFileInfo>

namespace norix {

bool ExportGridToExcel(TStringGridPlus &grid, const TSAVEGRID &save, QObject *)
{
    QString file = save.FILENAME.trimmed();
    bool chosen = false;
    if (file.isEmpty()) {
        const QString folder = ProgramFolder();
        file = ChooseSaveFile(QStringLiteral("保存"), folder, QStringLiteral("Excel文件（*.XLSX） (*.xlsx)"));
        if (file.trimmed().isEmpty())
            return false;
        file = file.trimmed();
        chosen = true;
    }
    // The file is always .xlsx: a name typed with the old ".xls" has that extension replaced.
    if (file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        file = file.chopped(4) + QStringLiteral(".xlsx");
    else if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        file += QStringLiteral(".xlsx");
    // The only question about replacing the file: the save dialog asks none (FileDialogs.h).
    if (QFileInfo::exists(file) && !AskYesNo(QStringLiteral("File %1 文件已经存在，是否覆盖文件 ?").arg(file)))
        return false;
    QString error;
    if (!WriteGridToXlsx(grid, file, save.SHEETNAME, &error)) {
        MessageError(error);
        return false;
    }
    if (chosen)
        MessageInfo(QStringLiteral("已导出到文件：") + QDir::toNativeSeparators(file));
    return chosen;
}

} // namespace norix
