#pragma once
// Starting the sibling modules of the suite ("Pralvine", "Clienti",
// "Quintaro", "Fermuto"), or finding the copy started earlier still running
// for the same company. What must outlive a call lives in the settings file:
// per module, HANDLE (the process id of the copy last started) and DITTA
// (the company it was started or activated for).
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

// Starts or finds the module, with ParametriModulo as its arguments, and
// records the company; ParametriModulo is empty afterwards. The wait cursor
// shows meanwhile.
void AttivaModulo(const QString& nomeModulo);

class ModuliOpzionali {
public:
    void nomeProceduraChiamata(const QVariant& nProc);
    void nomeProceduraChiamante(const QVariant& nProc);
    // Takes DittaCorrente, whatever is passed.
    void codiceDitta(const QVariant& ditta);
    QVariant codiceDitta() const;
    QVariant numeroHandleString() const;

    void leggiCodiceSocieta();
    void scriviCodiceSocieta();
    void pulisciHandle();
    void scriviHandle();
    void leggiHandle();

    // Finds the module's program (APPLICATIVI, else the application's
    // folder) and either finds its running copy or starts a new one.
    void attivaProcedura();
    // Starts the program with ParametriModulo's words as its arguments and
    // records the new process id as HANDLE.
    void lanciaProcedura(const QVariant& programma);

private:
    QString chiamata_;
    QString chiamante_;
    std::optional<QString> ditta_;  // unset until read: written unset, it removes DITTA
    QString dittaRegistrata_;
    QString handleTesto_;
    int32_t handle_ = 0;
};

// Whether process `pid` still runs `programma` (its executable, or for a
// script its command name): a recorded id is trusted only then, since ids
// are reused.
bool ProcessoEsegueProgramma(int64_t pid, const QString& programma);
