#include "editor/header/modello_testata.h"

#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "common/number_text.h"
#include "common/record_guards.h"
#include "data/colonne_record.h"
#include "data/stato_dati.h"
#include "forms/dialogs/errori_dati.h"
#include "data/apertura_modello.h"
#include "data/fidi_depositi.h"
#include "data/modello_aperto.h"
#include "data/rec_piede.h"
#include "data/stato_dati.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/ripartizione_noli.h"
#include "data/salvataggio_modello.h"
#include "data/tabelle_condivise.h"
#include "data/stato_dati.h"
#include "editor/articles/calcoli_articolo.h"
#include "editor/header/totali47.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <QLocale>
#include <cmath>

int16_t PreparaModello(bool soloEsistente) {
    stato::modello.StatoArticoli = TipoStatoArticoli{0, 0, 1, 0};
    // Closing the previous model's recordsets ends its edits and its lock.
    ChiudiModelloBase();
    ChiudiModelloArticoli();
    ChiudiModelloPiede();
    AzzeraModello();
    stato::modello.TotaliDichiarati = TipoTotaliDichiarati{};
    stato::modello.RecTestata.BolDistinta = 0;
    // Nothing typed in the previous model's pop-ups and footer carries over.
    stato::modello.FatturaCointestazione.clear();
    stato::piede.PiedeConfermato = false;
    stato::piede.CampoPiede = 0;

    ApriConRiprova(ApriModelloBase);
    if (!stato::archivi.RsModelloBaseAperto) return 1;
    ApriConRiprova(ApriModelloPiede);
    if (!stato::archivi.RsPiedeAperto) return 1;

    // A model created here is of the kind chosen in the catalogue, the stored
    // kind that every later screen reads.
    const QString tipo = stato::modello.TipoTestata == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    bool testataTrovata = false;
    bool piedeTrovato = false;
    // A failure is shown and its number returned (1 when it has none).
    const auto segnala = [](const vk::db::DbError& e) {
        vk::MsgBox(ConAvvisoOccupato(e), vk::vbOKOnly);
        return int16_t(e.number() ? e.number() : 1);
    };
    try {
        if (stato::modello.RifModello != 0) {
            stato::modello.StatoModello = 2;
            stato::archivi.RsModelloBase->seek(QStringLiteral("="), {stato::modello.RifModello});
            if (stato::archivi.RsModelloBase->noMatch()) {
                if (soloEsistente) return Segnala(BollaCancellata(stato::modello.RifModello));
                stato::modello.RecTestata.BolCumulativa = tipo;
                if (int16_t errore = Segnala(RiprovaSeChiusa([] { return CreaRigheModello(false); }))) return errore;
            } else {
                testataTrovata = true;
            }
        } else {
            stato::modello.StatoModello = 0;
            stato::modello.RecTestata.BolCumulativa = tipo;
            if (int16_t errore = Segnala(RiprovaSeChiusa([] { return CreaRigheModello(); }))) return errore;
        }
        stato::archivi.RsPiede->seek(QStringLiteral("="), {stato::modello.RifModello});
        piedeTrovato = !stato::archivi.RsPiede->noMatch();
    } catch (const vk::db::DbError& e) {
        return segnala(e);
    }
    // The rows are held before they are read into the records: the taking
    // reads each row again as it stands once held, so a save another
    // operator makes just before is what this one sees, not a copy from
    // before it that this one's save would then write over.
    if (int16_t errore = Segnala(RiprovaSeChiusa([] { return BloccaModello(stato::modello.RifModello); }))) return errore;
    try {
        if (testataTrovata) {
            CaricaTestataModello();
            stato::modello.TotaliDichiarati = TotaliDichiaratiDaTabella(*stato::archivi.RsModelloBase);
        }
        if (piedeTrovato)
            PiedeDaTabella(*stato::archivi.RsPiede, stato::modello.RecPiede);
        else
            AzzeraDescrizioniPiede(stato::modello.RecPiede);
    } catch (const vk::db::DbError& e) {
        RilasciaModello();
        return segnala(e);
    }
    return 0;
}

QString TitoloModello(const QString& ditta, const QString& cumulativa, int32_t modello, const QDate& oggi) {
    const QString tipo = cumulativa.trimmed() == QLatin1String("S") ? QStringLiteral(")  IMPORT - MODELLO CUMULATIVA N. ")
                                                                    : QStringLiteral(")  IMPORT - MODELLO BOLLA N. ");
    return QLatin1Char('(') + ditta + tipo + QString::number(modello) + QString(40, QLatin1Char(' ')) +
           QLocale().toString(oggi, QLocale::LongFormat);
}

void AggiornaTotaliTestata(CampiTestata& campi, int articoliDistinta) {
    auto& t = stato::modello.RecTestata;
    const bool cumulativa = t.BolCumulativa.trimmed() == QLatin1String("S");
    campi.imposta(CampoTestata::Formulari1, cumulativa ? stato::impostazioni.Spazio : QString::number(t.FoglioIniziale));
    campi.imposta(CampoTestata::Formulari2, cumulativa ? stato::impostazioni.Spazio : QString::number(t.NumeroFogli));
    stato::modello.StatoArticoli.NumeroArticoli = uint8_t(t.TotaleArticoli);
    campi.imposta(CampoTestata::Articoli, QString::number(cumulativa ? articoliDistinta : t.TotaleArticoli));
    campi.imposta(CampoTestata::TotaleColli, QString::number(t.TotaleColli));
    campi.imposta(CampoTestata::ElementiValore, FormattaDueDecimali(t.ElementiValore.value_or(0.0)));
    if (t.BolTotfattMoneta.trimmed().isEmpty()) t.BolTotfattMoneta = stato::impostazioni.NazioneComunitaria;
    campi.imposta(CampoTestata::MonetaFatturato, t.BolTotfattMoneta);
    campi.imposta(CampoTestata::ImportoFatturato, FormattaDueDecimali(t.ImportoFatturato));
    campi.imposta(CampoTestata::Cambio, t.BolTotfattMoneta == stato::impostazioni.NazioneComunitaria || t.ValoreCambio <= 0
                                            ? QString()
                                            : FormattaDecimali(t.ValoreCambio));
    campi.imposta(CampoTestata::MassaLorda, colonne::testoDi(QVariant(t.BolTotaleLordo)));
    campi.imposta(CampoTestata::MassaNetta, colonne::testoDi(QVariant(t.BolTotaleNetto)));
}

std::array<QString, 5> TestiDatiPS() {
    const auto& t = stato::modello.RecTestata;
    std::array<QString, 5> l;
    l.fill(stato::impostazioni.Spazio);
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
    if (stato::modello.StatoModello != 0 || stato::modello.RifModello == 0) return 0;
    const int16_t errore = Segnala(EliminaModello(stato::modello.RifModello));
    if (errore == 0) stato::modello.RifModello = 0;
    return errore;
}

namespace {

// The header, the footer, the articles' origin and their freight shares, all
// in one transaction: the first failure is returned, and the transaction
// then rolls back as it goes out of scope (a refused commit has rolled back
// already). Nothing is shown here: the caller tells the failure once the
// transaction is over.
ErroreDati scriviConferma(StatoControlliTestata& stato, vk::db::Transaction& transazione, std::vector<int>& daLiquidare) {
    try {
        if (ErroreDati errore = RicalcolaNoliEValori(nullptr, &daLiquidare)) return errore;
        if (stato.OrigineDaScrivere) {
            QString testo;
            if (int numero = ScriviOrigineArticoli(stato::modello.RifModello, stato::modello.OrigineComune, &testo)) {
                return ErroreAggiornamento(QStringLiteral("ORIGINE DEGLI ARTICOLI"), numero, testo);
            }
        }
        const bool rifiutata = transazione.aborted();
        if (ErroreDati errore = CalcolaTotali47()) {
            // Its first read is where a save that could not begin (another
            // program holding the file) is met: that is the header's failed
            // save, not a wrong calculation.
            if (!rifiutata && !ArchivioOccupato(errore.numero)) return errore;
            return ErroreAggiornamento(QStringLiteral("TESTATA BOLLA"), errore.numero, errore.descrizione);
        }
        if (stato::modello.RecTestata.BolCumulativa.trimmed() == QLatin1String("*")) stato::modello.DataDichiarazioneScelta = 0;
        if (ErroreDati errore = TestataInTabella(*stato::archivi.RsModelloBase, stato::modello.RecTestata,
                                                 ScritturaTestataModello())) {
            stato::archivi.RsModelloBase->cancelUpdate();
            return errore;
        }
        if (ErroreDati errore = TentaAggiorna(*stato::archivi.RsModelloBase, QStringLiteral("TESTATA BOLLA"))) return errore;
        if (ErroreDati errore = PiedeInTabella(*stato::archivi.RsPiede, stato::modello.RecPiede, stato::modello.RifModello)) {
            stato::archivi.RsPiede->cancelUpdate();
            return errore;
        }
        if (ErroreDati errore = TentaAggiorna(*stato::archivi.RsPiede, QStringLiteral("PIEDE BOLLA"))) return errore;
    } catch (const vk::db::DbError& e) {
        return ErroreAggiornamento(QStringLiteral("TESTATA BOLLA"), e.number(), e.description());
    }
    // A statement that failed on the way without a word has aborted the
    // transaction: the commit is then refused, and reported.
    return TentaConferma(transazione, QStringLiteral("TESTATA BOLLA"));
}

}  // namespace

int16_t ConfermaModello(StatoControlliTestata& stato) {
    if (!ModelloBloccato(stato::modello.RifModello))
        if (int16_t errore = Segnala(RiprovaSeChiusa([] { return BloccaModello(stato::modello.RifModello); }))) return errore;
    std::vector<int> daLiquidare;
    ErroreDati errore;
    {
        vk::db::Transaction transazione(stato::archivi.WsModelli(), {stato::archivi.DbModelli});
        errore = scriviConferma(stato, transazione, daLiquidare);
    }
    if (errore) {
        // Told only now that the transaction is over, so that no other user
        // waits on the files while the operator reads.
        MostraErroreDati(errore);
        // The rollback ended the edits: take the model again, so that it
        // stays ours until the editor closes. The failure has been told: a
        // taking that fails too (the server still out of reach) says nothing
        // more, and the next CONFERMA takes the model first.
        (void)RiprovaSeChiusa([] { return BloccaModello(stato::modello.RifModello); });
        return errore.codice();
    }
    stato.OrigineDaScrivere = false;
    AvvisaArticoliDaLiquidare(daLiquidare);
    return 0;
}
