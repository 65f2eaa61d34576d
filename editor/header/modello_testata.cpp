#include "editor/header/modello_testata.h"

#include "common/globali.h"
#include "common/record_guards.h"
#include "data/apertura_modello.h"
#include "data/fidi_depositi.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "data/ripartizione_noli.h"
#include "data/salvataggio_modello.h"
#include "data/tabelle_condivise.h"
#include "editor/header/totali47.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <QLocale>

int16_t PreparaModello() {
    StatoArticoli = TipoStatoArticoli{0, 0, 1, 0};
    // Closing the previous model's recordsets ends its edits and its lock.
    ChiudiModelloBase();
    ChiudiModelloArticoli();
    ChiudiModelloPiede();
    AzzeraTestata();
    TotaliDichiarati = TipoTotaliDichiarati{};
    RecTestata.BolDistinta = 0;

    ApriModelloBase();
    if (!RsModelloBaseAperto) return 1;
    ApriModelloPiede();
    if (!RsPiedeAperto) return 1;

    try {
        if (RifModello != 0) {
            StatoModello = 2;
            RsModelloBase->seek(QStringLiteral("="), {RifModello});
            if (RsModelloBase->noMatch()) {
                if (int16_t errore = CreaRigheModello(false)) return errore;
            } else {
                TestataDaTabella();
                LeggiTotaliDichiarati();
            }
        } else {
            StatoModello = 0;
            // The kind chosen in the catalogue is the stored kind that every later screen reads.
            RecTestata.BolCumulativa = TipoTestata == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
            if (int16_t errore = CreaRigheModello()) return errore;
        }
        RsPiede->seek(QStringLiteral("="), {RifModello});
        if (RsPiede->noMatch())
            AzzeraDescrizioniPiede();
        else
            PiedeDaTabella();
    } catch (const vk::db::DbError& e) {
        vk::MsgBox(e.description(), vk::vbOKOnly);
        return int16_t(e.number() ? e.number() : 1);
    }
    return BloccaModello(RifModello);
}

QString TitoloModello(const QString& ditta, const QString& cumulativa, int32_t modello, const QDate& oggi) {
    const QString tipo = cumulativa.trimmed() == QLatin1String("S") ? QStringLiteral(")  IMPORT - MODELLO CUMULATIVA N. ")
                                                                    : QStringLiteral(")  IMPORT - MODELLO BOLLA N. ");
    return QLatin1Char('(') + ditta + tipo + QString::number(modello) + QString(40, QLatin1Char(' ')) +
           QLocale().toString(oggi, QLocale::LongFormat);
}

QString DomandaAbbandono(const QString& cumulativa) {
    return cumulativa.trimmed() == QLatin1String("*") ? QStringLiteral("CONFERMI L'ABBANDONO DEL MODELLO?")
                                                      : QStringLiteral("CONFERMI L'ABBANDONO DELLA BOLLA?");
}

int16_t AbbandonaModello() {
    RilasciaModello();
    if (StatoModello != 0 || RifModello == 0) return 0;
    const int16_t errore = EliminaModello(RifModello);
    if (errore == 0) RifModello = 0;
    return errore;
}

namespace {

int16_t annullaConferma(int16_t errore) {
    if (WsModelli().transactionDepth() > 0) WsModelli().rollback();
    // The rollback ended the edits: take the model again, so that it stays
    // ours until the editor closes.
    BloccaModello(RifModello);
    return errore;
}

}  // namespace

int16_t ConfermaModello(StatoControlliTestata& stato) {
    if (!ModelloBloccato(RifModello))
        if (int16_t errore = BloccaModello(RifModello)) return errore;
    WsModelli().beginTrans();
    try {
        RicalcolaNoliArticoli();
        if (stato.OrigineDaScrivere) {
            QString testo;
            if (int errore = ScriviOrigineArticoli(RifModello, OrigineComune, &testo)) {
                vk::MsgBox(QStringLiteral("ERRORE AGGIORNAMENTO\nORIGINE DEGLI ARTICOLI\nErrore:  %1 - %2").arg(errore).arg(testo),
                           vk::vbOKOnly | vk::vbCritical, QStringLiteral("VORKAN: ERRORE UPDATE"));
                return annullaConferma(int16_t(errore));
            }
        }
        if (int16_t errore = CalcolaTotali47()) return annullaConferma(errore);
        if (RecTestata.BolCumulativa.trimmed() == QLatin1String("*")) DataDichiarazioneScelta = 0;
        if (int16_t errore = TestataInTabella()) {
            RsModelloBase->cancelUpdate();
            return annullaConferma(errore);
        }
        if (int16_t errore = AggiornaRecord(*RsModelloBase, QStringLiteral("TESTATA BOLLA"))) return annullaConferma(errore);
        if (int16_t errore = PiedeInTabella()) {
            RsPiede->cancelUpdate();
            return annullaConferma(errore);
        }
        if (int16_t errore = AggiornaRecord(*RsPiede, QStringLiteral("PIEDE BOLLA"))) return annullaConferma(errore);
        WsModelli().commitTrans();
    } catch (const vk::db::DbError& e) {
        vk::MsgBox(QStringLiteral("ERRORE AGGIORNAMENTO\nTESTATA BOLLA\nErrore:  %1 - %2").arg(e.number()).arg(e.description()),
                   vk::vbOKOnly | vk::vbCritical, QStringLiteral("VORKAN: ERRORE UPDATE"));
        return annullaConferma(int16_t(e.number() ? e.number() : 1));
    }
    stato.OrigineDaScrivere = false;
    return 0;
}
