#include "data/rec_testata.h"

#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/colonne_record.h"
#include "data/rec_articolo.h"
#include "data/rec_documenti.h"
#include "data/rec_piede.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "data/tipo_dichiarazione.h"
#include "platform/core/message_box.h"

#include <QDate>
#include <algorithm>

namespace {

QString colonna(const char* nome, int numero) { return QLatin1String(nome) + QString::number(numero); }

const char* const kColonneNolo[4][2] = {
    {"BolTNTotMon", "BolTNTotImp"},
    {"BolTNExtMon", "BolTNExtImp"},
    {"BolTNItaMon", "BolTNItaImp"},
    {"BolTNCeeMon", "BolTNCeeImp"},
};

QVariant campo(const vk::db::Recordset& rs, const QString& nome) {
    const auto v = colonne::valore(rs, nome);
    return v ? *v : QVariant();
}

// The leading whole number of a text (0 when it has none), as a number
// typed into a box reads.
long numeroIniziale(const QString& testo) {
    const QString t = testo.trimmed();
    int fine = 0;
    while (fine < t.size() && t.at(fine).isDigit()) ++fine;
    return fine == 0 ? 0 : t.left(fine).toLong();
}

double oggi() { return SerialeDaData(QDate::currentDate()); }

// The header's columns in the order the save writes them, so that the load
// and the save go through one list. A plain column (the same name in the row
// and in the record, read as it is and written as it is) goes to `testo` or
// `numero`. A column the save writes in its own way goes to `scritta` with a
// function giving the value written; the load reads those columns, if at
// all, on its own, and so it does the columns the save never writes.
template <typename Testata, typename Testo, typename Numero, typename Scritta>
void perOgniColonna(Testata& t, Testo testo, Numero numero, Scritta scritta) {
    scritta(QStringLiteral("BolKey"), [] { return stato::modello.RifModello; });
    scritta(QStringLiteral("BolImEx"), []() -> QString { return stato::impostazioni.TipoFlusso; });
    scritta(QStringLiteral("BolDichiarante"), []() -> QString { return TogliSpaziDestra(stato::modello.TipoDichiarazione.DicCodice); });
    scritta(QStringLiteral("BolDataDichiarazione"), [] { return stato::modello.DataDichiarazioneScelta; });
    numero(QStringLiteral("BolDataAccettazione"), t.BolDataAccettazione);
    // Columns that other programs keep: written back as they were loaded.
    numero(QStringLiteral("BolDataLimite"), t.BolDataLimite);
    numero(QStringLiteral("BolGiorniLimite"), t.BolGiorniLimite);
    testo(QStringLiteral("BolSezioneDoganale"), t.BolSezioneDoganale);
    testo(QStringLiteral("BolRiqSemplificata"), t.BolRiqSemplificata);
    numero(QStringLiteral("BolPreavviso"), t.BolPreavviso);
    testo(QStringLiteral("BolDFS"), t.BolDFS);
    // Read after the declaration type, which sets it first.
    scritta(QStringLiteral("BolSeriePS"), [&t]() -> QString { return t.BolSeriePS; });
    numero(QStringLiteral("BolNumeroPS"), t.BolNumeroPS);
    numero(QStringLiteral("BolDataPS"), t.BolDataPS);
    testo(QStringLiteral("BolDestinatarioPS"), t.BolDestinatarioPS);
    numero(QStringLiteral("BolScaricoPS"), t.BolScaricoPS);
    testo(QStringLiteral("BolAWB1"), t.BolAWB1);
    testo(QStringLiteral("BolAWB2"), t.BolAWB2);
    testo(QStringLiteral("BolAWB3"), t.BolAWB3);
    scritta(QStringLiteral("BolCumulativa"), [&t]() -> QString {
        return t.BolCumulativa.trimmed().isEmpty() ? QStringLiteral("N") : t.BolCumulativa;
    });
    numero(QStringLiteral("BolDistinta"), t.BolDistinta);
    testo(QStringLiteral("BolDocCod"), t.BolDocCod);
    for (int i = 0; i < 4; ++i)
        scritta(colonna("BolDocDes", i + 1), [&t, i]() -> QString {
            return t.BolDocCod.trimmed().isEmpty() ? stato::impostazioni.Spazio : t.BolDocDes[size_t(i)];
        });
    testo(QStringLiteral("BolCFPI1"), t.BolCFPI1);
    testo(QStringLiteral("BolCFPI2"), t.BolCFPI2);
    testo(QStringLiteral("BolRiq29C"), t.BolRiq29C);
    numero(QStringLiteral("BolSpKmitt"), t.BolSpKmitt);
    numero(QStringLiteral("BolSpKdest"), t.BolSpKdest);
    numero(QStringLiteral("BolSpKfatt"), t.BolSpKfatt);
    numero(QStringLiteral("BolSpKsped"), t.BolSpKsped);
    testo(QStringLiteral("BolNostre"), t.BolNostre);
    for (int i = 0; i < 4; ++i) testo(colonna("BolADescrizione", i + 1), t.BolADescrizione[size_t(i)]);
    testo(QStringLiteral("Bol01Formulario"), t.Bol01Formulario);
    testo(QStringLiteral("Bol01Dichiarazione"), t.Bol01Dichiarazione);
    testo(QStringLiteral("Bol01Transito"), t.Bol01Transito);
    testo(QStringLiteral("Bol02SpeditorePiva"), t.Bol02SpeditorePiva);
    for (int i = 0; i < 5; ++i) testo(colonna("Bol02Speditore", i + 1), t.Bol02Speditore[size_t(i)]);
    testo(QStringLiteral("Bol03Casella1"), t.Bol03Casella1);
    testo(QStringLiteral("Bol03Casella2"), t.Bol03Casella2);
    scritta(QStringLiteral("Bol04Distinta"), [&t]() -> QString { return t.Bol04Distinta.trimmed(); });
    scritta(QStringLiteral("Bol05Articoli"), [&t] { return double(numeroIniziale(t.Bol05Articoli)); });
    scritta(QStringLiteral("Bol06TotaleColli"), [&t] {
        return ValoreNumerico(t.Bol06TotaleColli.trimmed()) ? NullNumero(t.Bol06TotaleColli.testo()) : 0.0;
    });
    testo(QStringLiteral("Bol08DestinatarioPiva"), t.Bol08DestinatarioPiva);
    for (int i = 0; i < 5; ++i) testo(colonna("Bol08Destinatario", i + 1), t.Bol08Destinatario[size_t(i)]);
    testo(QStringLiteral("Bol09Descrizione1"), t.Bol09Descrizione1);
    for (int i = 0; i < 3; ++i) testo(colonna("Bol09Descrizione", i + 2), t.Bol09Descrizione[size_t(i)]);
    testo(QStringLiteral("Bol10PPrimaDestinazione"), t.Bol10PPrimaDestinazione);
    testo(QStringLiteral("Bol11PTransazione"), t.Bol11PTransazione);
    scritta(QStringLiteral("Bol12ElementiValore"), [&t] { return NullNumero(t.Bol12ElementiValore.testo()); });
    testo(QStringLiteral("Bol13PAC"), t.Bol13PAC);
    scritta(QStringLiteral("Bol14DichiaranteTRap"), [&t] { return t.Bol14DichiaranteTRap; });
    testo(QStringLiteral("Bol14DichiarantePiva"), t.Bol14DichiarantePiva);
    testo(QStringLiteral("Bol14Dichiarante1"), t.Bol14Dichiarante1);
    for (int i = 0; i < 2; ++i) testo(colonna("Bol14Dichiarante", i + 2), t.Bol14Dichiarante[size_t(i)]);
    testo(QStringLiteral("Bol15PSpedizione"), t.Bol15PSpedizione);
    testo(QStringLiteral("Bol15CasellaA"), t.Bol15CasellaA);
    testo(QStringLiteral("Bol15CasellaB"), t.Bol15CasellaB);
    testo(QStringLiteral("Bol16POrigine"), t.Bol16POrigine);
    testo(QStringLiteral("Bol17PDestinazione"), t.Bol17PDestinazione);
    scritta(QStringLiteral("Bol17CasellaA"), [&t]() -> QString { return t.Bol17CasellaA; });
    testo(QStringLiteral("Bol17CasellaB"), t.Bol17CasellaB);
    testo(QStringLiteral("Bol18Tipo"), t.Bol18Tipo);
    testo(QStringLiteral("Bol18MezzoPartenza"), t.Bol18MezzoPartenza);
    testo(QStringLiteral("Bol18Nazione"), t.Bol18Nazione);
    scritta(QStringLiteral("Bol19Ctr"), [&t]() -> QString { return t.Bol19Ctr.trimmed(); });
    testo(QStringLiteral("Bol20ResaCoDice"), t.Bol20ResaCoDice);
    testo(QStringLiteral("Bol20ResaLuogo"), t.Bol20ResaLuogo);
    scritta(QStringLiteral("Bol20ResaStato"), [&t]() -> QString { return t.Bol20ResaStato.trimmed(); });
    testo(QStringLiteral("Bol21Tipo"), t.Bol21Tipo);
    testo(QStringLiteral("Bol21MezzoFrontiera"), t.Bol21MezzoFrontiera);
    testo(QStringLiteral("Bol21Nazione"), t.Bol21Nazione);
    testo(QStringLiteral("Bol22MonetaFatturato"), t.Bol22MonetaFatturato);
    scritta(QStringLiteral("Bol22ImportoFatturato"), [&t] { return NullNumero(t.Bol22ImportoFatturato.testo()); });
    scritta(QStringLiteral("Bol23Cambio"), [&t] { return NullNumero(t.Bol23Cambio.testo()); });
    scritta(QStringLiteral("Bol24Transazione1"), [&t]() -> QString { return t.Bol24Transazione.testo().left(1); });
    scritta(QStringLiteral("Bol24Transazione2"), [&t]() -> QString { return t.Bol24Transazione.testo().mid(1, 1); });
    testo(QStringLiteral("Bol25TrasportoFrontiera"), t.Bol25TrasportoFrontiera);
    testo(QStringLiteral("Bol26TrasportoInterno"), t.Bol26TrasportoInterno);
    testo(QStringLiteral("Bol27LuogoCarico"), t.Bol27LuogoCarico);
    for (int i = 0; i < 3; ++i) testo(colonna("Bol28Descrizione", i + 1), t.Bol28Descrizione[size_t(i)]);
    testo(QStringLiteral("Bol29UfficioUscita"), t.Bol29UfficioUscita);
    testo(QStringLiteral("Bol30Localizzazione"), t.Bol30Localizzazione);
    testo(QStringLiteral("BolFilialeDiPartenza"), t.BolFilialeDiPartenza);
    testo(QStringLiteral("BolFilialeContabile"), t.BolFilialeContabile);
    testo(QStringLiteral("BolContoDebitoG"), t.BolContoDebitoG);
    testo(QStringLiteral("BolContoDebitoF"), t.BolContoDebitoF);
    numero(QStringLiteral("BolScadPagG"), t.BolScadPagG);
    numero(QStringLiteral("BolScadPagF"), t.BolScadPagF);
    numero(QStringLiteral("BolAnticipo"), t.BolAnticipo);
    numero(QStringLiteral("BolPagImp"), t.BolPagImp);
    numero(QStringLiteral("BolPagData"), t.BolPagData);
    numero(QStringLiteral("BolTotaleLordo"), t.BolTotaleLordo);
    numero(QStringLiteral("BolTotaleNetto"), t.BolTotaleNetto);
    scritta(QStringLiteral("BolTotfattMoneta"), [&t]() -> QString { return t.BolTotfattMoneta; });
    scritta(QStringLiteral("BolTotfattImporto"), [&t] {
        return t.BolTotfattMoneta == stato::impostazioni.NazioneComunitaria ? t.ImportoFatturaEuro : t.ImportoFatturaValuta;
    });
    numero(QStringLiteral("BolTotaleImpA"), t.BolTotaleImpA);
    numero(QStringLiteral("BolTotaleImpF"), t.BolTotaleImpF);
    numero(QStringLiteral("BolTotaleImpG"), t.BolTotaleImpG);
    numero(QStringLiteral("BolSubTotImp1"), t.SubTotaliImporto[0]);
    testo(QStringLiteral("BolSubTotPag1"), t.SubTotaliPagamento[0]);
    numero(QStringLiteral("BolSubTotImp2"), t.SubTotaliImporto[1]);
    testo(QStringLiteral("BolSubTotPag2"), t.SubTotaliPagamento[1]);
    numero(QStringLiteral("BolTotaleImp"), t.BolTotaleImp);
    testo(QStringLiteral("BolTotalePag"), t.BolTotalePag);
    // The declared totals: written, never read here.
    scritta(QStringLiteral("BolTotQuadrArtic"), [] { return stato::modello.TotaliDichiarati.BolTotQuadrArtic; });
    scritta(QStringLiteral("BolTotQuadrColli"), [] { return stato::modello.TotaliDichiarati.BolTotQuadrColli; });
    scritta(QStringLiteral("BolTotQuadrLordo"), [] { return stato::modello.TotaliDichiarati.BolTotQuadrLordo; });
    scritta(QStringLiteral("BolTotQuadrNetto"), [] { return stato::modello.TotaliDichiarati.BolTotQuadrNetto; });
    scritta(QStringLiteral("BolTotQuadrIIuni"), [] { return stato::modello.TotaliDichiarati.BolTotQuadrIIuni; });
    scritta(QStringLiteral("BolTotQuadrFatt"), [] { return stato::modello.TotaliDichiarati.BolTotQuadrFatt; });
    scritta(QStringLiteral("BolTotQuadrNolo"), [] { return stato::modello.TotaliDichiarati.BolTotQuadrNolo; });
    scritta(QStringLiteral("BolNumeroA7"), [&t] { return t.BolNumeroA7; });
    scritta(QStringLiteral("BolCinA7"), [&t]() -> QString { return t.BolCinA7; });
    scritta(QStringLiteral("BolDataA7"), [&t] { return t.BolDataA7; });
    scritta(QStringLiteral("BolNumA93"), [&t] { return t.BolNumA93; });
    numero(QStringLiteral("BolTNLordo"), t.BolTNLordo);
    numero(QStringLiteral("BolTNNetto"), t.BolTNNetto);
    testo(QStringLiteral("BolTNAptPt"), t.BolTNAptPt);
    testo(QStringLiteral("BolTNAptDs"), t.BolTNAptDs);
    numero(QStringLiteral("BolTNTotPrc"), t.BolTNTotPrc);
    for (size_t i = 0; i < 4; ++i) {
        testo(QLatin1String(kColonneNolo[i][0]), t.MoneteNolo[i]);
        numero(QLatin1String(kColonneNolo[i][1]), t.ImportiNolo[i]);
    }
    testo(QStringLiteral("BolEsentN"), t.BolEsentN);
}

}  // namespace

void TestataDaTabella() {
    if (!stato::archivi.RsModelloBase) return;
    const vk::db::Recordset& rs = *stato::archivi.RsModelloBase;
    auto& t = stato::modello.RecTestata;
    using colonne::leggi;

    // The plain columns, then the others one by one.
    auto semplice = [&](const QString& c, auto& campo) { leggi(rs, c, campo); };
    perOgniColonna(t, semplice, semplice, [](const QString&, const auto&) {});

    leggi(rs, QStringLiteral("BolDataDichiarazione"), t.BolDataDichiarazione);
    // The dates in use are the model's own: a model opened from the catalogue
    // saves its own declaration date and takes its rates at its own
    // acceptance date, or today when it has none.
    stato::modello.DataDichiarazioneScelta = t.BolDataDichiarazione;
    stato::modello.DataAccettazioneScelta = t.BolDataAccettazione > 0 ? t.BolDataAccettazione : oggi();

    t.BolTotfattMoneta = NullStringa(campo(rs, QStringLiteral("BolTotfattMoneta")), stato::impostazioni.NazioneComunitaria);
    double fattura = 0;
    leggi(rs, QStringLiteral("BolTotfattImporto"), fattura);
    if (t.BolTotfattMoneta != stato::impostazioni.NazioneComunitaria) {
        t.ImportoFatturaValuta = fattura;
        t.ImportoFatturaEuro = 0;
    } else {
        t.ImportoFatturaEuro = fattura;
        t.ImportoFatturaValuta = 0;
    }

    LeggiTipoDichiarazione();
    leggi(rs, QStringLiteral("BolSeriePS"), t.BolSeriePS);
    QString autorizzazione;
    if (leggi(rs, QStringLiteral("Bol07Autorizzazione"), autorizzazione)) t.Bol07Autorizzazione = autorizzazione.toUpper();

    leggi(rs, QStringLiteral("BolCumulativa"), t.BolCumulativa);
    for (int i = 0; i < 4; ++i) leggi(rs, colonna("BolDocDes", i + 1), t.BolDocDes[size_t(i)]);
    stato::modello.DocCodDaApplicare = t.BolDocCod;

    // The shipment file: read, never written.
    leggi(rs, QStringLiteral("BolSpFiliale"), t.BolSpFiliale);
    leggi(rs, QStringLiteral("BolSpReparto"), t.BolSpReparto);
    leggi(rs, QStringLiteral("BolSpPrefisso"), t.BolSpPrefisso);
    leggi(rs, QStringLiteral("BolSpPratica"), t.BolSpPratica);
    stato::modello.Riquadro1Vuoto = (t.Bol01Formulario.vuoto() && t.Bol01Dichiarazione.vuoto()) ? QStringLiteral("S") : QStringLiteral("N");

    {
        const QString piva = t.Bol02SpeditorePiva.trimmed();
        if (piva.size() == 13 && t.Bol02SpeditorePiva.testo().startsWith(QLatin1String("IT")))
            t.Bol02SpeditorePiva = piva.right(11);
    }

    leggi(rs, QStringLiteral("Bol04Distinta"), t.Bol04Distinta);
    t.NumeroDistinte = uint8_t(std::min<long>(numeroIniziale(t.Bol04Distinta), 255));

    leggi(rs, QStringLiteral("Bol05Articoli"), t.Bol05Articoli);
    leggi(rs, QStringLiteral("Bol05Articoli"), stato::modello.StatoArticoli.NumeroArticoli);
    t.TotaleArticoli = stato::modello.StatoArticoli.NumeroArticoli;
    t.FoglioIniziale = 1;
    t.NumeroFogli = uint8_t((t.TotaleArticoli + 1) / 3 + 1);

    leggi(rs, QStringLiteral("Bol06TotaleColli"), t.Bol06TotaleColli);
    leggi(rs, QStringLiteral("Bol06TotaleColli"), t.TotaleColli);

    // Box 7: read, never written.
    leggi(rs, QStringLiteral("Bol07numero"), t.Bol07numero);
    t.TestoRiquadro7.azzera();
    {
        const auto numero = colonne::valore(rs, QStringLiteral("Bol07numero"));
        const QString testo = numero ? colonne::testoDi(*numero).trimmed() : QString();
        const auto valore = ValoreNumerico(testo);
        if (t.Bol07numero > 0 && valore && *valore > 0) {
            const auto cin = colonne::valore(rs, QStringLiteral("Bol07CIN"));
            t.TestoRiquadro7 = ZeriSinistra(testo, 6) + QLatin1Char('/') + (cin ? colonne::testoDi(*cin) : QString());
        }
    }

    leggi(rs, QStringLiteral("Bol12ElementiValore"), t.Bol12ElementiValore);
    leggi(rs, QStringLiteral("Bol12ElementiValore"), t.ElementiValore);
    {
        const double rappresentanza = NullNumero(campo(rs, QStringLiteral("Bol14DichiaranteTRap")));
        if (rappresentanza >= 0 && rappresentanza <= 255) t.Bol14DichiaranteTRap = uint8_t(rappresentanza);
    }

    t.Bol17CasellaA = NullStringa(campo(rs, QStringLiteral("Bol17CasellaA")), stato::impostazioni.NazioneNazionale);
    if (t.Bol17PDestinazione.vuoto()) {
        QString codice = t.Bol17CasellaA.trimmed();
        try {
            CercaNazione(codice, 1);
        } catch (const vk::db::DbError&) {
            stato::esiti.RecNazione = TipoRecNazione{};
        }
        t.Bol17CasellaA = stato::esiti.RecNazione.CODICE;
        t.Bol17PDestinazione = stato::esiti.RecNazione.Descrizione;
    }

    leggi(rs, QStringLiteral("Bol19Ctr"), t.Bol19Ctr);
    leggi(rs, QStringLiteral("Bol20ResaStato"), t.Bol20ResaStato);
    leggi(rs, QStringLiteral("Bol22ImportoFatturato"), t.Bol22ImportoFatturato);
    leggi(rs, QStringLiteral("Bol22ImportoFatturato"), t.ImportoFatturato);
    leggi(rs, QStringLiteral("Bol23Cambio"), t.Bol23Cambio);
    leggi(rs, QStringLiteral("Bol23Cambio"), t.ValoreCambio);

    {
        QString primo, secondo;
        const bool uno = leggi(rs, QStringLiteral("Bol24Transazione1"), primo);
        const bool due = leggi(rs, QStringLiteral("Bol24Transazione2"), secondo);
        if (uno || due) t.Bol24Transazione = TestoFisso(primo, 1) + TestoFisso(secondo, 1);
    }

    t.BolNumeroA7 = int32_t(NullNumero(campo(rs, QStringLiteral("BolNumeroA7"))));
    t.BolCinA7 = NullStringa(campo(rs, QStringLiteral("BolCinA7")));
    t.BolDataA7 = 0;
    leggi(rs, QStringLiteral("BolDataA7"), t.BolDataA7);
    t.BolNumA93 = int32_t(NullNumero(campo(rs, QStringLiteral("BolNumA93"))));

    t.EsentNPrecedente = t.BolEsentN;
}

int16_t TestataInTabella() {
    if (!stato::archivi.RsModelloBase) return int16_t(vk::db::errNoCurrentRecord);
    colonne::Scrittura scrivi(*stato::archivi.RsModelloBase, colonne::Scrittura::Modo::FermatiAlPrimoErrore);
    perOgniColonna(
        stato::modello.RecTestata, [&](const QString& c, const QString& v) { scrivi(c, v); },
        [&](const QString& c, const auto& campo) { scrivi(c, campo); },
        [&](const QString& c, const auto& valore) { scrivi(c, valore()); });

    if (scrivi.fallita()) {
        stato::messaggi.TestoMessaggio = QStringLiteral("ERRORE NEL SALVATAGGIO DATI DELLA TESTATA\n%1: %2")
                             .arg(scrivi.numero())
                             .arg(scrivi.descrizione());
        vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbOKOnly);
    }
    return int16_t(scrivi.numero());
}

void AzzeraTestata() {
    // Everything of the previous model goes, but for the EDI authorisation:
    // the catalogue hands it over in the record for the model it opens.
    const CampoFisso<5> autorizzazione = stato::modello.RecTestata.Bol07Autorizzazione;
    stato::modello.RecTestata = TipoRecTestata{};
    stato::modello.RecTestata.Bol07Autorizzazione = autorizzazione;
    stato::modello.RecTestata.BolDocCod = stato::impostazioni.Spazio;
    stato::modello.RecTestata.BolDocDes.fill(stato::impostazioni.Spazio);
    stato::modello.RecTestata.BolCFPI1 = stato::impostazioni.Spazio;
    stato::modello.RecTestata.BolCFPI2 = stato::impostazioni.Spazio;
    stato::modello.DataDichiarazioneScelta = 0;
    stato::modello.DataAccettazioneScelta = 0;
    stato::modello.DocCodDaApplicare.clear();

    AzzeraPiede();
    auto& a = stato::modello.RecArticolo;
    a.BolCodColli1.azzera();
    a.BolDesColli1.azzera();
    a.BolQtaColli1 = 0;
    a.BolCodColli2.azzera();
    a.BolDesColli2.azzera();
    a.BolQtaColli2 = 0;
    stato::modello.DefaultArticolo = TipoDefaultArticolo{};
    // The rest of the article that a clear would keep (value rows,
    // containers, sensitive goods) belongs to the previous model too.
    a.RigheValore = {};
    a.BolCntNum = 0;
    a.BolCntSigla.clear();
    a.MerceSensibile = TipoMerceSensibile{};
    stato::modello.RecDocumenti.svuota();
    AzzeraArticolo();
}
