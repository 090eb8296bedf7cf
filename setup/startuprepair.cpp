/*
 * Offers at startup to repair the data file named by a crash marker in the default settings file,
 * and starts the separate fix utility on it. OfferStartupRepair reads the marker, matches it to a
 * registered data file, asks the user, then calls FixDataFile and halts the program. FixDataFile
 * makes an example file and builds the utility's command line. The utility's outcome reaches
 * showRepairOutcome either at once through a watch callback or, at a later start, through the
 * result file that ShowRepairResults reads and deletes.
 */
#include "setup/startuprepair.h"

#include "core/datafiles.h"
#include "core/programstart.h"
#include "runtime/data/datafile.h"
#include "runtime/data/upgrader.h"
#include "runtime/settings/profile.h"
#include "runtime/threads/halt.h"
#include "runtime/threads/messagebox.h"
#include "runtime/values/text.h"
#include "tools/datfix/repair.h"

#include <QFile>

namespace tbk {

namespace {

const QString kErrorTitle = QStringLiteral("Error");

// A multi-table disk name ("file!table") keeps the file's part. False when the user stops.
bool singleTableName(QString &name) {
    const qsizetype bang = name.indexOf(QLatin1Char('!'));
    if (bang < 0)
        return true;
    const int answer =
        message(QStringLiteral("This is a multi-table data file. You can try using Fix, but the results are not "
                               "guarenteed and could damage your file further.  Do you want to continue ? "),
                QStringLiteral("Warning"), MessageIcon::Exclamation, ButtonYes | ButtonNo);
    if (answer != ButtonYes)
        return false;
    name = name.left(qMax<qsizetype>(0, bang - 1));
    return true;
}

} // namespace

QString crashMarker() {
    return clip(getIni(QString::fromLatin1(kCrashMarkerSection), QString::fromLatin1(kCrashMarkerEntry),
                       QString(), defaultSettingsFile()));
}

void clearCrashMarker() { setCrashMarker(QString()); }

// The first registered file whose disk name or own name equals the trimmed marker, ignoring case;
// null for a blank marker or no match.
data::DataFile *markedDataFile(const QString &marker) {
    const QString name = marker.trimmed();
    if (name.isEmpty())
        return nullptr;
    for (const RegisteredFile &r : registeredDataFiles()) {
        const QString disk = r.file->structure().diskName();
        if (sameText(name, disk, Qt::CaseInsensitive) || sameText(name, r.file->name(), Qt::CaseInsensitive))
            return r.file;
    }
    return nullptr;
}

// The data file's name (".dat" added when it has no dot), an example file named after the text
// before the first dot, and "/K". For example, "songs" gives "songs.dat", "/E:songs.dex", "/K",
// and "a.b.dat" gives "a.b.dat", "/E:a.dex", "/K".
QStringList repairArguments(const QString &diskName) {
    const QString disk = clip(diskName);
    const qsizetype dot = disk.indexOf(QLatin1Char('.'));
    const QString name = dot >= 0 ? disk : disk + QStringLiteral(".dat");
    const QString base = dot >= 0 ? disk.left(dot) : disk;
    return {name, QStringLiteral("/E:") + base + QStringLiteral(".dex"), QStringLiteral("/K")};
}

// Named after the data file's full name, so "songs" gives "songs.dat.fixreport"; ShowRepairResults
// looks for this same name.
QString repairResultFile(const QString &diskName) {
    return repairArguments(diskName).first() + QStringLiteral(".fixreport");
}

// True only once the utility has started; each failure before that is told in a message box and
// returns false. With watched set, the outcome goes to it; without, the utility is given the
// result file's path after "/R:".
bool FixDataFile(data::DataFile &file,
                 std::function<void(const QString &name, int status, const QString &said)> watched) {
    QString disk = file.structure().diskName();
    if (!singleTableName(disk))
        return false;
    // Answers "1", "2" and "3" are the example file's failures; any other answer goes on to start
    // the utility.
    const QString answer = data::up_MakeExample(file);
    if (answer == QLatin1String("1")) {
        message(QStringLiteral("Unable to create Example file."), kErrorTitle, MessageIcon::Hand);
        return false;
    }
    if (answer == QLatin1String("2")) {
        message(QStringLiteral("Not a KEYED file."), kErrorTitle, MessageIcon::Hand);
        return false;
    }
    if (answer == QLatin1String("3")) {
        message(QStringLiteral("Error creating Example file : ") + data::errorText(), kErrorTitle, MessageIcon::Hand);
        return false;
    }
    const QString program = QString::fromLatin1(kRepairProgram);
    QStringList arguments = repairArguments(disk);
    if (!watched)
        arguments << QStringLiteral("/R:") + repairResultFile(disk);
    // Holds the data file's name by value, so the callback still has it after FixDataFile has
    // returned; it is used only when watched is set.
    const auto ended = [name = arguments.first(), watched](int status, const QString &said) { watched(name, status, said); };
    if (!(watched ? startProgramWatched(program, arguments, ended) : startProgram(program, arguments))) {
        message(QStringLiteral("The Fix Utility could not be started: \"%1\" was found neither in the "
                               "program's folder nor on the PATH.")
                    .arg(QString::fromLatin1(kRepairProgram)),
                kErrorTitle, MessageIcon::Hand);
        return false;
    }
    return true;
}

void showRepairOutcome(const QString &name, int status, const QString &said) {
    QString text, title = QStringLiteral("Information");
    MessageIcon icon = MessageIcon::Information;
    // Done and Repaired are plain information; Lost and Damaged are warnings that show the exit
    // status; any other status is an error, and a negative one reads as an abnormal end.
    if (status == datfix::Done) {
        text = QStringLiteral("The Fix Utility checked %1: no damage found.").arg(name);
    } else if (status == datfix::Repaired) {
        text = QStringLiteral("The Fix Utility repaired %1.").arg(name);
    } else if (status == datfix::Lost || status == datfix::Damaged) {
        text = status == datfix::Lost
                   ? QStringLiteral("The Fix Utility repaired %1 but left records out of it (exit status %2).")
                   : QStringLiteral("The Fix Utility repaired %1 and kept every record, but some may be damaged (exit status %2).");
        text = text.arg(name).arg(status);
        title = QStringLiteral("Warning");
        icon = MessageIcon::Exclamation;
    } else {
        text = QStringLiteral("The Fix Utility did not repair %1 (%2).")
                   .arg(name, status < 0 ? QStringLiteral("it ended abnormally") : QStringLiteral("exit status %1").arg(status));
        title = kErrorTitle;
        icon = MessageIcon::Hand;
    }
    // Whatever the utility said follows after a blank line.
    if (!said.isEmpty())
        text += QStringLiteral("\n\n") + said;
    message(text, title, icon);
}

void ShowRepairResults() {
    for (const RegisteredFile &r : registeredDataFiles()) {
        const QString disk = r.file->structure().diskName();
        const QString path = repairResultFile(disk);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Reads at most 64 KiB of the result file.
        const QString result = QString::fromUtf8(f.read(64 * 1024));
        f.close();
        // The exit value, then the utility's own lines.
        const qsizetype eol = result.indexOf(QLatin1Char('\n'));
        bool numbered = false;
        // Without a newline, eol is -1 and left(-1) keeps the whole text. A first line that is not
        // a number becomes -1, so it is shown as an abnormal end.
        int status = result.left(eol).trimmed().toInt(&numbered);
        if (!numbered)
            status = -1;
        const QString said = eol < 0 ? QString() : result.mid(eol + 1).trimmed();
        showRepairOutcome(repairArguments(disk).first(), status, said);
        // Removed once shown, so each result is shown only once.
        QFile::remove(path);
    }
}

// A blank marker offers nothing. An unknown file clears the marker without asking. A refusal keeps
// the marker, so the next start asks again. An accepted repair halts the program whether or not
// the utility started.
RepairOffer OfferStartupRepair() {
    const QString marker = crashMarker();
    if (marker.isEmpty())
        return RepairOffer::NoFileMarked;
    data::DataFile *file = markedDataFile(marker);
    if (!file) {
        // Only a declared file may reach the repair utility's command line.
        clearCrashMarker();
        return RepairOffer::UnknownFileCleared;
    }
    const int answer =
        message(QStringLiteral("Warning : The program may have crashed attempting to open the file ") + marker +
                    QStringLiteral(". Do you wish to have the program attempt ") + QStringLiteral("to fix the file ? "),
                QStringLiteral("Warning"), MessageIcon::None, ButtonYes | ButtonNo);
    if (answer != ButtonYes)
        return RepairOffer::Declined;
    message(QStringLiteral("This program needs to close while the Fix Utility attempts to fix the file. When the "
                           "fix program finishes running you can run this application again."),
            QStringLiteral("Information"), MessageIcon::Information);
    // When the utility did not start, the marker stays so that the next start offers again.
    if (FixDataFile(*file))
        clearCrashMarker();
    halt();
    return RepairOffer::Accepted;
}

} // namespace tbk
