#include "editor/header/modello_testata.h"

#include "common/date_serial.h"
#include "common/globali.h"
#include "common/number_text.h"
#include "data/colonne_record.h"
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
#include <cmath>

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

    // A model created here is of the kind chosen in the catalogue, the stored
    // kind that every later screen reads.
    const QString tipo = TipoTestata == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    try {
        if (RifModello != 0) {
            StatoModello = 2;
            RsModelloBase->seek(QStringLiteral("="), {RifModello});
            if (RsModelloBase->noMatch()) {
                RecTestata.BolCumulativa = tipo;
                if (int16_t errore = CreaRigheModello(false)) return errore;
            } else {
                TestataDaTabella();
                LeggiTotaliDichiarati();
            }
        } else {
            StatoModello = 0;
            RecTestata.BolCumulativa = tipo;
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

void AggiornaTotaliTestata(CampiTestata& campi, int articoliDistinta) {
    auto& t = RecTestata;
    const bool cumulativa = t.BolCumulativa.trimmed() == QLatin1String("S");
    campi.imposta(36, cumulativa ? Spazio : QString::number(t.FoglioIniziale));
    campi.imposta(37, cumulativa ? Spazio : QString::number(t.NumeroFogli));
    StatoArticoli.NumeroArticoli = uint8_t(t.TotaleArticoli);
    campi.imposta(39, QString::number(cumulativa ? articoliDistinta : t.TotaleArticoli));
    campi.imposta(40, QString::number(t.TotaleColli));
    campi.imposta(47, FormattaDueDecimali(t.ElementiValore));
    if (t.BolTotfattMoneta.trimmed().isEmpty()) t.BolTotfattMoneta = NazioneComunitaria;
    campi.imposta(59, t.BolTotfattMoneta);
    campi.imposta(60, FormattaDueDecimali(t.ImportoFatturato));
    campi.imposta(61, t.BolTotfattMoneta == NazioneComunitaria || t.ValoreCambio <= 0 ? QString()
                                                                                     : FormattaDecimali(t.ValoreCambio));
    campi.imposta(75, colonne::testoDi(QVariant(t.BolTotaleLordo)));
    campi.imposta(76, colonne::testoDi(QVariant(t.BolTotaleNetto)));
}

std::array<QString, 5> TestiDatiPS() {
    const auto& t = RecTestata;
    std::array<QString, 5> l;
    l.fill(Spazio);
    if (t.BolDFS.testo() != QLatin1String("S")) return l;
    l[0] = t.BolSeriePS;
    if (t.BolNumeroPS > 0) l[1] = QString::number(t.BolNumeroPS);
    if (std::floor(t.BolDataPS) > 0) l[2] = DataDaSeriale(t.BolDataPS).toString(QStringLiteral("dd/MM/yyyy"));
    if (t.BolPreavviso > 0) l[3] = QString::number(t.BolPreavviso);
    l[4].clear();
    return l;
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
