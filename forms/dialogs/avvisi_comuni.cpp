/*
 * Puts file, settings and module messages in front of the operator and turns the answers into
 * results the callers can act on. Ready-made Avviso values pass through MostraAvviso, while
 * ApriArchivio asks its own questions directly. ErroreArchivio reduces the answer to a code, and
 * both the file search and the file opening go round again as long as that code is 0.
 */
#include "forms/dialogs/avvisi_comuni.h"

#include "common/file_helpers.h"
#include "common/settings_file.h"
#include "common/stato.h"
#include "common/suite_launcher.h"
#include "platform/core/message_box.h"
#include "platform/ui/screen.h"

int MostraAvviso(const Avviso& avviso) {
    if (!avviso) return 0;
    return vk::MsgBox(avviso.testo, avviso.stile, avviso.titolo);
}

bool ScriviIni(const QString& file, const QString& section, const QString& key, const std::optional<QString>& value) {
    const Avviso avviso = ScriviValoreIni(file, section, key, value);
    MostraAvviso(avviso);
    // An empty message means the write succeeded.
    return !avviso;
}

int ErroreArchivio(int16_t numeroErrore, const QString& percorso) {
    const Avviso avviso = AvvisoErroreArchivio(numeroErrore, percorso);
    if (!avviso) return 3;
    return MostraAvviso(avviso) == vk::vbRetry ? 0 : 2;
}

bool EsisteArchivio(QString& percorso, int16_t attributi) {
    percorso = SenzaVirgolette(percorso);
    for (;;) {
        int16_t errore = 0;
        if (CercaArchivio(percorso, attributi, errore)) return true;
        // With errore 0 the search itself worked and found nothing. Giving up on a real error
        // returns false too, so a caller cannot tell it from a missing file.
        if (errore == 0 || ErroreArchivio(errore, percorso) != 0) return false;
    }
}

bool EsisteArchivio(const QString& percorso, int16_t attributi) {
    // The copy must not be const: a non-const argument picks the QString& overload, otherwise this
    // call would resolve to itself and never end.
    QString copia = percorso;
    return EsisteArchivio(copia, attributi);
}

int16_t ApriArchivio(const QString& percorso, int16_t numero, int16_t modo, int16_t lunghezzaRecord, int16_t chiedi) {
    if (!NomeArchivioValido(percorso)) {
        vk::MsgBox(QStringLiteral("Il nome dell'archivio ") + percorso + QStringLiteral(" non e' corretto"),
                   vk::vbOKOnly | vk::vbExclamation, QStringLiteral("Nome errato"));
        return 0;
    }
    if (chiedi != 0) {
        const bool esiste = EsisteArchivio(percorso, 0);
        // Only mode 1 asks about an existing file; in the other modes it goes straight on to the
        // opening.
        if (modo == 1 && esiste &&
            vk::MsgBox(QStringLiteral("L'archivio ") + percorso + QStringLiteral(" esiste gia'.\nLo vuoi sostituire?"),
                       vk::vbYesNo | vk::vbExclamation, QStringLiteral("Archivio esistente")) == vk::vbNo)
            return 0;
        if (!esiste &&
            vk::MsgBox(QStringLiteral("L'archivio ") + percorso + QStringLiteral(" non esiste.\nLo vuoi creare?"),
                       vk::vbYesNo | vk::vbExclamation, QStringLiteral("Archivio inesistente")) == vk::vbNo)
            return 0;
    }
    if (modo < 1 || modo > 5) return 0;
    for (;;) {
        const int16_t errore = ApriArchivioNumerato(percorso, numero, modo, lunghezzaRecord);
        if (errore == 0) return numero;
        if (ErroreArchivio(errore, percorso) != 0) return 0;
    }
}

void AttivaModulo(const QString& nomeModulo) {
    vk::ui::Hourglass attesa;
    ModuliOpzionali modulo;
    modulo.nomeProceduraChiamata(nomeModulo);
    modulo.nomeProceduraChiamante(QStringLiteral("BASE"));
    QString programma = modulo.programma();
    // This is the overload that strips quotation marks from the variable itself, so
    // attivaProcedura receives the path without them.
    if (EsisteArchivio(programma, 0)) {
        for (const Avviso& avviso : modulo.attivaProcedura(programma)) MostraAvviso(avviso);
    } else {
        MostraAvviso(AvvisoNonTrovato(nomeModulo));
    }
    MostraAvviso(modulo.scriviCodiceSocieta());
    stato::impostazioni.ParametriModulo.clear();
}
