// Writes a generated firm to a database file:
//   gen_firm FILE [SALE_LINES]   (1,000,000 delivery-note and return lines unless given)
#include "FirmGenerator.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const char *usage = "usage: gen_firm FILE [SALE_LINES]\n"
                        "Writes a generated firm (SALE_LINES delivery-note and return lines, 1,000,000 unless\n"
                        "given) to the new database file FILE.\n";
    if (args.size() == 2 && (args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    bool ok = true;
    const int lines = args.size() > 2 ? args.at(2).toInt(&ok) : 1000000;
    // A file name that starts with "-" is an option mistyped, never a firm to write.
    if (args.size() < 2 || args.size() > 3 || !ok || lines <= 0 || args.at(1).startsWith(QLatin1Char('-'))) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (QFileInfo::exists(args.at(1))) {
        std::fprintf(stderr, "gen_firm: %s already exists\n", qPrintable(args.at(1)));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    norix::bench::GenerateFirm(args.at(1), norix::bench::FirmOfLines(lines));
    std::printf("%s: %d sale lines in %.1f s\n", qPrintable(args.at(1)), lines, double(timer.elapsed()) / 1000.0);
    return 0;
}
