#pragma once
// Starting the sibling modules of the suite ("Pralvine", "Clienti",
// "Quintaro", "Fermuto"), or finding the copy started earlier still running
// for the same company. What must outlive a call lives in the settings file:
// per module, HANDLE (the process id of the copy last started) and DITTA
// (the company it was started or activated for).
#include "common/avviso.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

// The operations on one module; AttivaModulo (forms/dialogs/avvisi_comuni.h)
// puts them together, with the wait cursor, and shows what they return.
// Nothing here shows a box: a write of the settings that fails returns its
// message, and so does a program that would not start.
class ModuliOpzionali {
public:
    void nomeProceduraChiamata(const QVariant& nProc);
    void nomeProceduraChiamante(const QVariant& nProc);
    // Takes DittaCorrente, whatever is passed.
    void codiceDitta(const QVariant& ditta);
    QVariant codiceDitta() const;
    QVariant numeroHandleString() const;

    void leggiCodiceSocieta();
    Avviso scriviCodiceSocieta();
    Avviso pulisciHandle();
    Avviso scriviHandle();
    void leggiHandle();

    // The module's program: its APPLICATIVI entry, else the module's name
    // in the application's folder.
    QString programma() const;
    // For a program that is there: finds its copy still running for the
    // caller's company, or starts a new one. Returns the messages for the
    // operator, in order.
    QList<Avviso> attivaProcedura(const QString& programma);
    // Starts the program with ParametriModulo's words as its arguments and
    // records the new process id as HANDLE; ParametriModulo is empty
    // afterwards. Returns the messages for the operator: a program that
    // would not start ("<path> non trovato"), a HANDLE that could not be
    // written.
    QList<Avviso> lanciaProcedura(const QVariant& programma);

private:
    QString chiamata_;
    QString chiamante_;
    std::optional<QString> ditta_;  // unset until read: written unset, it removes DITTA
    QString dittaRegistrata_;
    QString handleTesto_;
    int32_t handle_ = 0;
};

// "<name> non trovato", under the application's title: a module's program
// that is not there or would not start.
Avviso AvvisoNonTrovato(const QString& nome);

// Whether process `pid` still runs `programma` (its executable, or for a
// script its command name): a recorded id is trusted only then, since ids
// are reused.
bool ProcessoEsegueProgramma(int64_t pid, const QString& programma);
