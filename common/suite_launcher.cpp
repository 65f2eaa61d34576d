#include "common/suite_launcher.h"

#include "common/file_helpers.h"
#include "common/fixed_width.h"
#include "common/settings_file.h"
#include "common/stato.h"
#include "platform/core/message_box.h"
#include "platform/core/paths.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include <unistd.h>

namespace {

const QString kHandle = QStringLiteral("HANDLE");
const QString kDitta = QStringLiteral("DITTA");

QString TitoloApplicazione() { return QCoreApplication::applicationName(); }

// The hourglass for the length of a call, on every path out of it.
class CursoreAttesa {
public:
    CursoreAttesa() : attivo_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (attivo_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CursoreAttesa() {
        if (attivo_) QGuiApplication::restoreOverrideCursor();
    }
    CursoreAttesa(const CursoreAttesa&) = delete;
    CursoreAttesa& operator=(const CursoreAttesa&) = delete;

private:
    bool attivo_;
};

}  // namespace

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

void AttivaModulo(const QString& nomeModulo) {
    CursoreAttesa attesa;
    ModuliOpzionali modulo;
    modulo.nomeProceduraChiamata(nomeModulo);
    modulo.nomeProceduraChiamante(QStringLiteral("BASE"));
    modulo.attivaProcedura();
    modulo.scriviCodiceSocieta();
    stato::impostazioni.ParametriModulo.clear();
}

void ModuliOpzionali::nomeProceduraChiamata(const QVariant& nProc) { chiamata_ = nProc.toString(); }
void ModuliOpzionali::nomeProceduraChiamante(const QVariant& nProc) { chiamante_ = nProc.toString(); }
void ModuliOpzionali::codiceDitta(const QVariant&) { ditta_ = stato::impostazioni.DittaCorrente; }
QVariant ModuliOpzionali::codiceDitta() const { return ditta_.value_or(QString()); }
QVariant ModuliOpzionali::numeroHandleString() const { return handleTesto_; }

void ModuliOpzionali::leggiCodiceSocieta() { ditta_ = LeggiIni(stato::impostazioni.FileIni, chiamata_, kDitta).toUpper(); }
void ModuliOpzionali::scriviCodiceSocieta() { ScriviIni(stato::impostazioni.FileIni, chiamata_, kDitta, ditta_); }
void ModuliOpzionali::pulisciHandle() { ScriviIni(stato::impostazioni.FileIni, chiamata_, kHandle, QString()); }
void ModuliOpzionali::scriviHandle() {
    ScriviIni(stato::impostazioni.FileIni, chiamata_, kHandle, QLatin1Char(' ') + QString::number(::getpid()));
}
void ModuliOpzionali::leggiHandle() { handleTesto_ = LeggiIni(stato::impostazioni.FileIni, chiamata_, kHandle); }

void ModuliOpzionali::attivaProcedura() {
    QString programma = LeggiIni(stato::impostazioni.FileIni, QStringLiteral("APPLICATIVI"), chiamata_);
    // Programs here carry no ".EXE": the default is the module name itself.
    if (programma.isEmpty()) programma = vk::joinPath(vk::applicationFolder(), chiamata_);
    if (!EsisteArchivio(programma, 0)) {
        vk::MsgBox(chiamata_ + QStringLiteral(" non trovato"), vk::vbOKOnly, TitoloApplicazione());
        return;
    }
    ditta_ = LeggiIni(stato::impostazioni.FileIni, chiamante_, kDitta).toUpper();
    handleTesto_ = LeggiIni(stato::impostazioni.FileIni, chiamata_, kHandle);
    if (TogliSpazi(handleTesto_).isEmpty()) {
        lanciaProcedura(programma);
        return;
    }
    dittaRegistrata_ = LeggiIni(stato::impostazioni.FileIni, chiamata_, kDitta).toUpper();
    bool numero = false;
    const qint64 pid = handleTesto_.trimmed().toLongLong(&numero);
    // A hand-edited HANDLE that is no process id counts as a copy that no
    // longer runs.
    if (!numero || pid <= 0 || pid > INT32_MAX || dittaRegistrata_ != *ditta_) {
        lanciaProcedura(programma);
        return;
    }
    handle_ = int32_t(pid);
    if (!ProcessoEsegueProgramma(handle_, programma)) {
        lanciaProcedura(programma);
        return;
    }
    // The copy still runs for this company: nothing is started. Raising
    // another program's window is not something a Linux desktop lets one
    // program do to another (Wayland refuses focus stealing outright), so
    // bringing it to the front is left to the operator.
}

void ModuliOpzionali::lanciaProcedura(const QVariant& programma) {
    const QString percorso = programma.toString();
    // The argument text is words separated by blanks (" I", "I 123"); the
    // program gets them as its arguments, never through a shell.
    const QStringList argomenti = stato::impostazioni.ParametriModulo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qint64 pid = 0;
    if (QProcess::startDetached(percorso, argomenti, QString(), &pid) && pid > 0) {
        handle_ = int32_t(pid);
        handleTesto_ = QLatin1Char(' ') + QString::number(pid);
        ScriviIni(stato::impostazioni.FileIni, chiamata_, kHandle, handleTesto_);
    } else {
        vk::MsgBox(percorso + QStringLiteral(" non trovato"), vk::vbOKOnly, TitoloApplicazione());
    }
    stato::impostazioni.ParametriModulo.clear();
}
