#include "common/suite_launcher.h"

#include "common/fixed_width.h"
#include "common/settings_file.h"
#include "common/stato.h"
#include "platform/core/paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace {

const QString kHandle = QStringLiteral("HANDLE");
const QString kDitta = QStringLiteral("DITTA");

}  // namespace

Avviso AvvisoNonTrovato(const QString& nome) {
    return {nome + QStringLiteral(" non trovato"), vk::vbOKOnly, QCoreApplication::applicationName()};
}

bool ProcessoEsegueProgramma(int64_t pid, const QString& programma) {
    if (pid <= 0) return false;
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    // A process that has ended but is not yet reaped still has its entries.
    QFile stat(proc + QStringLiteral("stat"));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray stato = stat.readAll();
    const qsizetype fine = stato.lastIndexOf(')');
    if (fine < 0 || fine + 2 >= stato.size() || stato.at(fine + 2) == 'Z' || stato.at(fine + 2) == 'X') return false;
    const QFileInfo eseguibile(programma);
    const QString esegue = QFileInfo(proc + QStringLiteral("exe")).symLinkTarget();
    if (!esegue.isEmpty() && esegue == eseguibile.canonicalFilePath()) return true;
    // A script runs under its interpreter; the kernel still names the
    // process after the script (the first 15 characters of its file name).
    QFile comm(proc + QStringLiteral("comm"));
    if (!comm.open(QIODevice::ReadOnly)) return false;
    const QString nome = QString::fromLocal8Bit(comm.readAll()).trimmed();
    return !nome.isEmpty() && nome == eseguibile.fileName().left(15);
}

void ModuliOpzionali::nomeProceduraChiamata(const QVariant& nProc) { chiamata_ = nProc.toString(); }
void ModuliOpzionali::nomeProceduraChiamante(const QVariant& nProc) { chiamante_ = nProc.toString(); }
void ModuliOpzionali::codiceDitta(const QVariant&) { ditta_ = stato::impostazioni.DittaCorrente; }
QVariant ModuliOpzionali::codiceDitta() const { return ditta_.value_or(QString()); }
QVariant ModuliOpzionali::numeroHandleString() const { return handleTesto_; }

void ModuliOpzionali::leggiCodiceSocieta() { ditta_ = LeggiIni(stato::impostazioni.FileIni, chiamata_, kDitta).toUpper(); }
Avviso ModuliOpzionali::scriviCodiceSocieta() { return ScriviValoreIni(stato::impostazioni.FileIni, chiamata_, kDitta, ditta_); }
Avviso ModuliOpzionali::pulisciHandle() { return ScriviValoreIni(stato::impostazioni.FileIni, chiamata_, kHandle, QString()); }
Avviso ModuliOpzionali::scriviHandle() {
    return ScriviValoreIni(stato::impostazioni.FileIni, chiamata_, kHandle, QLatin1Char(' ') + QString::number(::getpid()));
}
void ModuliOpzionali::leggiHandle() { handleTesto_ = LeggiIni(stato::impostazioni.FileIni, chiamata_, kHandle); }

QString ModuliOpzionali::programma() const {
    const QString programma = LeggiIni(stato::impostazioni.FileIni, QStringLiteral("APPLICATIVI"), chiamata_);
    // Programs here carry no ".EXE": the default is the module name itself.
    return programma.isEmpty() ? vk::joinPath(vk::applicationFolder(), chiamata_) : programma;
}

QList<Avviso> ModuliOpzionali::attivaProcedura(const QString& programma) {
    ditta_ = LeggiIni(stato::impostazioni.FileIni, chiamante_, kDitta).toUpper();
    handleTesto_ = LeggiIni(stato::impostazioni.FileIni, chiamata_, kHandle);
    if (TogliSpazi(handleTesto_).isEmpty()) return lanciaProcedura(programma);
    dittaRegistrata_ = LeggiIni(stato::impostazioni.FileIni, chiamata_, kDitta).toUpper();
    bool numero = false;
    const qint64 pid = handleTesto_.trimmed().toLongLong(&numero);
    // A hand-edited HANDLE that is no process id counts as a copy that no
    // longer runs.
    if (!numero || pid <= 0 || pid > INT32_MAX || dittaRegistrata_ != *ditta_) return lanciaProcedura(programma);
    handle_ = int32_t(pid);
    if (!ProcessoEsegueProgramma(handle_, programma)) return lanciaProcedura(programma);
    // The copy still runs for this company: nothing is started. Raising
    // another program's window is not something a Linux desktop lets one
    // program do to another (Wayland refuses focus stealing outright), so
    // bringing it to the front is left to the operator.
    return {};
}

QList<Avviso> ModuliOpzionali::lanciaProcedura(const QVariant& programma) {
    const QString percorso = programma.toString();
    // The argument text is words separated by blanks (" I", "I 123"); the
    // program gets them as its arguments, never through a shell.
    const QStringList argomenti = stato::impostazioni.ParametriModulo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<Avviso> avvisi;
    qint64 pid = 0;
    if (QProcess::startDetached(percorso, argomenti, QString(), &pid) && pid > 0) {
        handle_ = int32_t(pid);
        handleTesto_ = QLatin1Char(' ') + QString::number(pid);
        if (Avviso a = ScriviValoreIni(stato::impostazioni.FileIni, chiamata_, kHandle, handleTesto_)) avvisi << a;
    } else {
        avvisi << AvvisoNonTrovato(percorso);
    }
    stato::impostazioni.ParametriModulo.clear();
    return avvisi;
}
