/*
 * Decides which printer a document goes to and which control sequences it uses. ImpostaStampante
 * reads the document's association row, lets the printer dialog override it where needed, switches
 * the current printer and ends by loading the sequences of whichever printer is then current.
 * SceltaStampante changes the current printer without looking at the associations. Both work
 * through stato::stampa: FlagStampa lets ImpostaStampante run and carries a cancel back, so a
 * caller has to look at it again afterwards.
 */
#include "print/abbinamento_stampante.h"

#include "forms/dialogs/stampanti_installate.h"
#include "common/null_values.h"
#include "common/stato.h"
#include "data/tabelle_condivise.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/common_dialogs.h"
#include "print/sistema_stampa.h"


TipoSequenzeStampante CaricaSequenzeEscape(const QString& stampante) {
    TipoSequenzeStampante s;
    try {
        auto coda = stato::archivi.DbTabelle.openTable(QStringLiteral("MODELLICODA"));
        coda->setIndex(QStringLiteral("primaria"));
        coda->seek(QStringLiteral("="), {stampante});
        // s already holds the ESC/P defaults of its type, so a printer without a row, a row
        // without a model and a model without sequences all return those.
        if (coda->noMatch()) return s;
        const QString modello = NullStringa(coda->field(QStringLiteral("Modello"))).trimmed();
        if (modello.isEmpty()) return s;
        auto esc = stato::archivi.DbTabelle.openTable(QStringLiteral("MODELLIESC"));
        esc->setIndex(QStringLiteral("primaria"));
        esc->seek(QStringLiteral("="), {modello});
        if (esc->noMatch()) return s;
        // Once a model row is found, its columns replace all eight defaults: a blank column gives
        // an empty sequence, not the ESC/P one. A column holding "027064" becomes the two bytes 27
        // and 64.
        auto leggi = [&](const char* colonna, QByteArray& membro) {
            membro = DecodificaSequenza(esc->field(QString::fromLatin1(colonna)).toString());
        };
        leggi("EscReset", s.EscReset);
        leggi("Esc10cpi", s.Esc10cpi);
        leggi("Esc12cpi", s.Esc12cpi);
        leggi("Esc15cpi", s.Esc15cpi);
        leggi("Esc17cpi", s.Esc17cpi);
        leggi("Esc20cpi", s.Esc20cpi);
        leggi("EscDraft", s.EscDraft);
        leggi("EscQuality", s.EscQuality);
    } catch (const vk::db::DbError&) {
        vk::MsgBox(QStringLiteral("ERRORE IN APERTURA TABELLA MODELLI STAMPANTI"), vk::vbOKOnly);
    }
    return s;
}

StampanteDocumento ImpostaStampante(const QString& codice) {
    StampanteDocumento doc;
    // A reference, so the blank written on a cancel below reaches the shared state.
    auto& flag = stato::stampa.FlagStampa;
    if (flag != QLatin1String("S")) return doc;
    LeggiSistemaStampa();
    stato::stampa.TitoloStampa = QStringLiteral("STAMPANTE PER ") + codice;
    const QStringList installate = StampantiInstallate();
    if (installate.isEmpty()) {
        // No printer on this machine: the pages go to a PDF file.
        stato::stampa.SistemaStampa = QStringLiteral("W95");
        return doc;
    }
    QString stampante;
    // Stays true when neither row is found, so a document without an association gets the dialog.
    bool chiedi = true;
    // A read of the association that fails (another program holding the
    // file) is asked about as a table that would not open: Retry reads it
    // again, Cancel goes on without it, the printer then asked for.
    ApriConRiprova([&]() -> ErroreDati {
        if (ErroreDati e = ApriAbbinamentiStampanti()) return e;
        try {
            auto& rs = *stato::archivi.RsStampanti;
            rs.setIndex(QStringLiteral("primaria"));
            rs.seek(QStringLiteral("="), {codice.trimmed()});
            // The general row stands in as a whole; fields of the two rows are not merged.
            if (rs.noMatch()) rs.seek(QStringLiteral("="), {QStringLiteral("SGEN")});
            if (!rs.noMatch()) {
                doc.qualita = NullStringa(rs.field(QStringLiteral("PrtQuality"))).trimmed();
                if (NullStringa(rs.field(QStringLiteral("PrtSingolo"))) == QLatin1String("S")) stato::stampa.SistemaStampa = QStringLiteral("W95");
                stampante = NullStringa(rs.field(QStringLiteral("PrtStampante"))).trimmed();
                chiedi = stampante.isEmpty() || NullStringa(rs.field(QStringLiteral("PrtChiedi"))) == QLatin1String("S");
            }
            return {};
        } catch (const vk::db::DbError& e) {
            // Drops what a read that broke off halfway had set, so going on without the table
            // means no quality and a dialog. The table is closed before Retry runs the opening
            // again.
            doc.qualita.clear();
            stampante.clear();
            chiedi = true;
            ChiudiAbbinamentiStampanti();
            return ErroreApertura(QStringLiteral("ERRORE IN APERTURA ABBINAMENTI STAMPANTI"), e.number(),
                                  TestoLetturaNonRiuscita(QStringLiteral("ABBINAMENTO STAMPANTE %1 NON LETTO").arg(codice.trimmed()), e));
        }
    });
    ChiudiAbbinamentiStampanti();
    if (chiedi) {
        // The operator picks the printer in the system's printer dialog,
        // starting from the association's or the current one.
        vk::ui::PrinterChoice iniziale;
        iniziale.printerName = stampante.isEmpty() ? NomeStampanteCorrente() : stampante;
        iniziale.title = stato::stampa.TitoloStampa;
        const auto scelta = vk::ui::commonDialogs().choosePrinter(iniziale);
        if (!scelta) {
            flag = QStringLiteral(" ");
            return doc;
        }
        stampante = scelta->printerName.isEmpty() ? NomeStampanteCorrente() : scelta->printerName;
    }
    if (installate.contains(stampante)) RendiStampanteCorrente(stampante);
    // The name is asked for again rather than taken from stampante: a printer that is not
    // installed was not made current, and the sequences must fit the one that is.
    doc.sequenze = CaricaSequenzeEscape(NomeStampanteCorrente());
    return doc;
}

void SceltaStampante() {
    stato::stampa.FlagStampa = QStringLiteral(" ");
    vk::ui::PrinterChoice iniziale;
    iniziale.printerName = NomeStampanteCorrente();
    iniziale.title = stato::stampa.TitoloStampa;
    const auto scelta = vk::ui::commonDialogs().choosePrinter(iniziale);
    // An accepted dialog without a name changes nothing, like a cancel.
    if (scelta && !scelta->printerName.isEmpty()) RendiStampanteCorrente(scelta->printerName);
}
