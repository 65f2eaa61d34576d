#include "data/rec_testata.h"

#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "common/globali.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/colonne_record.h"
#include "data/rec_articolo.h"
#include "data/rec_documenti.h"
#include "data/rec_piede.h"
#include "data/ricerca_taric.h"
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

}  // namespace

void TestataDaTabella() {
    if (!RsModelloBase) return;
    const vk::db::Recordset& rs = *RsModelloBase;
    auto& t = RecTestata;
    using colonne::leggi;

    leggi(rs, QStringLiteral("BolDataDichiarazione"), t.BolDataDichiarazione);
    leggi(rs, QStringLiteral("BolDataAccettazione"), t.BolDataAccettazione);
    leggi(rs, QStringLiteral("BolDataLimite"), t.BolDataLimite);
    leggi(rs, QStringLiteral("BolGiorniLimite"), t.BolGiorniLimite);
    leggi(rs, QStringLiteral("BolTotaleLordo"), t.BolTotaleLordo);
    leggi(rs, QStringLiteral("BolTotaleNetto"), t.BolTotaleNetto);
    // The dates in use are the model's own: a model opened from the catalogue
    // saves its own declaration date and takes its rates at its own
    // acceptance date, or today when it has none.
    DataDichiarazioneScelta = t.BolDataDichiarazione;
    DataAccettazioneScelta = t.BolDataAccettazione > 0 ? t.BolDataAccettazione : oggi();

    t.BolTotfattMoneta = NullStringa(campo(rs, QStringLiteral("BolTotfattMoneta")), NazioneComunitaria);
    double fattura = 0;
    leggi(rs, QStringLiteral("BolTotfattImporto"), fattura);
    if (t.BolTotfattMoneta != NazioneComunitaria) {
        t.ImportoFatturaValuta = fattura;
        t.ImportoFatturaEuro = 0;
    } else {
        t.ImportoFatturaEuro = fattura;
        t.ImportoFatturaValuta = 0;
    }

    leggi(rs, QStringLiteral("BolSezioneDoganale"), t.BolSezioneDoganale);
    leggi(rs, QStringLiteral("BolRiqSemplificata"), t.BolRiqSemplificata);
    leggi(rs, QStringLiteral("BolPreavviso"), t.BolPreavviso);
    leggi(rs, QStringLiteral("BolDFS"), t.BolDFS);

    LeggiTipoDichiarazione();
    leggi(rs, QStringLiteral("BolSeriePS"), t.BolSeriePS);
    QString autorizzazione;
    if (leggi(rs, QStringLiteral("Bol07Autorizzazione"), autorizzazione)) t.Bol07Autorizzazione = autorizzazione.toUpper();

    leggi(rs, QStringLiteral("BolNumeroPS"), t.BolNumeroPS);
    leggi(rs, QStringLiteral("BolDataPS"), t.BolDataPS);
    leggi(rs, QStringLiteral("BolDestinatarioPS"), t.BolDestinatarioPS);
    leggi(rs, QStringLiteral("BolScaricoPS"), t.BolScaricoPS);
    leggi(rs, QStringLiteral("BolAWB1"), t.BolAWB1);
    leggi(rs, QStringLiteral("BolAWB2"), t.BolAWB2);
    leggi(rs, QStringLiteral("BolAWB3"), t.BolAWB3);
    leggi(rs, QStringLiteral("BolCumulativa"), t.BolCumulativa);
    leggi(rs, QStringLiteral("BolDistinta"), t.BolDistinta);
    for (int i = 0; i < 4; ++i) leggi(rs, colonna("BolDocDes", i + 1), t.BolDocDes[i]);
    leggi(rs, QStringLiteral("BolDocCod"), t.BolDocCod);
    DocCodDaApplicare = t.BolDocCod;

    leggi(rs, QStringLiteral("BolCFPI1"), t.BolCFPI1);
    leggi(rs, QStringLiteral("BolCFPI2"), t.BolCFPI2);
    leggi(rs, QStringLiteral("BolRiq29C"), t.BolRiq29C);
    leggi(rs, QStringLiteral("BolSpKmitt"), t.BolSpKmitt);
    leggi(rs, QStringLiteral("BolSpKdest"), t.BolSpKdest);
    leggi(rs, QStringLiteral("BolSpKfatt"), t.BolSpKfatt);
    leggi(rs, QStringLiteral("BolSpKsped"), t.BolSpKsped);
    leggi(rs, QStringLiteral("BolSpFiliale"), t.BolSpFiliale);
    leggi(rs, QStringLiteral("BolSpReparto"), t.BolSpReparto);
    leggi(rs, QStringLiteral("BolSpPrefisso"), t.BolSpPrefisso);
    leggi(rs, QStringLiteral("BolSpPratica"), t.BolSpPratica);
    leggi(rs, QStringLiteral("BolNostre"), t.BolNostre);
    for (int i = 0; i < 4; ++i) leggi(rs, colonna("BolADescrizione", i + 1), t.BolADescrizione[i]);
    leggi(rs, QStringLiteral("Bol01Formulario"), t.Bol01Formulario);
    leggi(rs, QStringLiteral("Bol01Dichiarazione"), t.Bol01Dichiarazione);
    leggi(rs, QStringLiteral("Bol01Transito"), t.Bol01Transito);
    Riquadro1Vuoto = (t.Bol01Formulario.vuoto() && t.Bol01Dichiarazione.vuoto()) ? QStringLiteral("S") : QStringLiteral("N");

    leggi(rs, QStringLiteral("Bol02SpeditorePiva"), t.Bol02SpeditorePiva);
    {
        const QString piva = t.Bol02SpeditorePiva.trimmed();
        if (piva.size() == 13 && t.Bol02SpeditorePiva.testo().startsWith(QLatin1String("IT")))
            t.Bol02SpeditorePiva = piva.right(11);
    }
    for (int i = 0; i < 5; ++i) leggi(rs, colonna("Bol02Speditore", i + 1), t.Bol02Speditore[i]);
    leggi(rs, QStringLiteral("Bol03Casella1"), t.Bol03Casella1);
    leggi(rs, QStringLiteral("Bol03Casella2"), t.Bol03Casella2);

    leggi(rs, QStringLiteral("Bol04Distinta"), t.Bol04Distinta);
    t.NumeroDistinte = uint8_t(std::min<long>(numeroIniziale(t.Bol04Distinta), 255));

    leggi(rs, QStringLiteral("Bol05Articoli"), t.Bol05Articoli);
    leggi(rs, QStringLiteral("Bol05Articoli"), StatoArticoli.NumeroArticoli);
    t.TotaleArticoli = StatoArticoli.NumeroArticoli;
    t.FoglioIniziale = 1;
    t.NumeroFogli = uint8_t((t.TotaleArticoli + 1) / 3 + 1);

    leggi(rs, QStringLiteral("Bol06TotaleColli"), t.Bol06TotaleColli);
    leggi(rs, QStringLiteral("Bol06TotaleColli"), t.TotaleColli);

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

    leggi(rs, QStringLiteral("Bol08DestinatarioPiva"), t.Bol08DestinatarioPiva);
    for (int i = 0; i < 5; ++i) leggi(rs, colonna("Bol08Destinatario", i + 1), t.Bol08Destinatario[i]);
    leggi(rs, QStringLiteral("Bol09Descrizione1"), t.Bol09Descrizione1);
    for (int i = 0; i < 3; ++i) leggi(rs, colonna("Bol09Descrizione", i + 2), t.Bol09Descrizione[i]);
    leggi(rs, QStringLiteral("Bol10PPrimaDestinazione"), t.Bol10PPrimaDestinazione);
    leggi(rs, QStringLiteral("Bol11PTransazione"), t.Bol11PTransazione);
    leggi(rs, QStringLiteral("Bol12ElementiValore"), t.Bol12ElementiValore);
    leggi(rs, QStringLiteral("Bol12ElementiValore"), t.ElementiValore);
    leggi(rs, QStringLiteral("Bol13PAC"), t.Bol13PAC);
    {
        const double rappresentanza = NullNumero(campo(rs, QStringLiteral("Bol14DichiaranteTRap")));
        if (rappresentanza >= 0 && rappresentanza <= 255) t.Bol14DichiaranteTRap = uint8_t(rappresentanza);
    }
    leggi(rs, QStringLiteral("Bol14DichiarantePiva"), t.Bol14DichiarantePiva);
    leggi(rs, QStringLiteral("Bol14Dichiarante1"), t.Bol14Dichiarante1);
    for (int i = 0; i < 2; ++i) leggi(rs, colonna("Bol14Dichiarante", i + 2), t.Bol14Dichiarante[i]);
    leggi(rs, QStringLiteral("Bol15PSpedizione"), t.Bol15PSpedizione);
    leggi(rs, QStringLiteral("Bol15CasellaA"), t.Bol15CasellaA);
    leggi(rs, QStringLiteral("Bol15CasellaB"), t.Bol15CasellaB);
    leggi(rs, QStringLiteral("Bol16POrigine"), t.Bol16POrigine);
    leggi(rs, QStringLiteral("Bol17PDestinazione"), t.Bol17PDestinazione);

    t.Bol17CasellaA = NullStringa(campo(rs, QStringLiteral("Bol17CasellaA")), NazioneNazionale);
    if (t.Bol17PDestinazione.vuoto()) {
        QString codice = t.Bol17CasellaA.trimmed();
        try {
            CercaNazione(codice, 1);
        } catch (const vk::db::DbError&) {
            RecNazione = TipoRecNazione{};
        }
        t.Bol17CasellaA = RecNazione.CODICE;
        t.Bol17PDestinazione = RecNazione.Descrizione;
    }

    leggi(rs, QStringLiteral("Bol17CasellaB"), t.Bol17CasellaB);
    leggi(rs, QStringLiteral("Bol18Tipo"), t.Bol18Tipo);
    leggi(rs, QStringLiteral("Bol18MezzoPartenza"), t.Bol18MezzoPartenza);
    leggi(rs, QStringLiteral("Bol18Nazione"), t.Bol18Nazione);
    leggi(rs, QStringLiteral("Bol19Ctr"), t.Bol19Ctr);
    leggi(rs, QStringLiteral("Bol20ResaCoDice"), t.Bol20ResaCoDice);
    leggi(rs, QStringLiteral("Bol20ResaLuogo"), t.Bol20ResaLuogo);
    leggi(rs, QStringLiteral("Bol20ResaStato"), t.Bol20ResaStato);
    leggi(rs, QStringLiteral("Bol21Tipo"), t.Bol21Tipo);
    leggi(rs, QStringLiteral("Bol21MezzoFrontiera"), t.Bol21MezzoFrontiera);
    leggi(rs, QStringLiteral("Bol21Nazione"), t.Bol21Nazione);
    leggi(rs, QStringLiteral("Bol22MonetaFatturato"), t.Bol22MonetaFatturato);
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

    leggi(rs, QStringLiteral("Bol25TrasportoFrontiera"), t.Bol25TrasportoFrontiera);
    leggi(rs, QStringLiteral("Bol26TrasportoInterno"), t.Bol26TrasportoInterno);
    leggi(rs, QStringLiteral("Bol27LuogoCarico"), t.Bol27LuogoCarico);
    for (int i = 0; i < 3; ++i) leggi(rs, colonna("Bol28Descrizione", i + 1), t.Bol28Descrizione[i]);
    leggi(rs, QStringLiteral("Bol29UfficioUscita"), t.Bol29UfficioUscita);
    leggi(rs, QStringLiteral("Bol30Localizzazione"), t.Bol30Localizzazione);

    leggi(rs, QStringLiteral("BolTotaleImpA"), t.BolTotaleImpA);
    leggi(rs, QStringLiteral("BolTotaleImpF"), t.BolTotaleImpF);
    leggi(rs, QStringLiteral("BolTotaleImpG"), t.BolTotaleImpG);
    leggi(rs, QStringLiteral("BolSubTotImp1"), t.SubTotaliImporto[0]);
    leggi(rs, QStringLiteral("BolSubTotPag1"), t.SubTotaliPagamento[0]);
    leggi(rs, QStringLiteral("BolSubTotImp2"), t.SubTotaliImporto[1]);
    leggi(rs, QStringLiteral("BolSubTotPag2"), t.SubTotaliPagamento[1]);
    leggi(rs, QStringLiteral("BolTotaleImp"), t.BolTotaleImp);
    leggi(rs, QStringLiteral("BolTotalePag"), t.BolTotalePag);

    t.BolNumeroA7 = int32_t(NullNumero(campo(rs, QStringLiteral("BolNumeroA7"))));
    t.BolCinA7 = NullStringa(campo(rs, QStringLiteral("BolCinA7")));
    t.BolDataA7 = 0;
    leggi(rs, QStringLiteral("BolDataA7"), t.BolDataA7);
    t.BolNumA93 = int32_t(NullNumero(campo(rs, QStringLiteral("BolNumA93"))));

    leggi(rs, QStringLiteral("BolContoDebitoG"), t.BolContoDebitoG);
    leggi(rs, QStringLiteral("BolContoDebitoF"), t.BolContoDebitoF);
    leggi(rs, QStringLiteral("BolScadPagG"), t.BolScadPagG);
    leggi(rs, QStringLiteral("BolScadPagF"), t.BolScadPagF);
    leggi(rs, QStringLiteral("BolAnticipo"), t.BolAnticipo);
    leggi(rs, QStringLiteral("BolPagImp"), t.BolPagImp);
    leggi(rs, QStringLiteral("BolPagData"), t.BolPagData);

    leggi(rs, QStringLiteral("BolTNLordo"), t.BolTNLordo);
    leggi(rs, QStringLiteral("BolTNNetto"), t.BolTNNetto);
    leggi(rs, QStringLiteral("BolTNAptPt"), t.BolTNAptPt);
    leggi(rs, QStringLiteral("BolTNAptDs"), t.BolTNAptDs);
    leggi(rs, QStringLiteral("BolTNTotPrc"), t.BolTNTotPrc);
    for (int i = 0; i < 4; ++i) {
        leggi(rs, QLatin1String(kColonneNolo[i][0]), t.MoneteNolo[i]);
        leggi(rs, QLatin1String(kColonneNolo[i][1]), t.ImportiNolo[i]);
    }

    leggi(rs, QStringLiteral("BolFilialeDiPartenza"), t.BolFilialeDiPartenza);
    leggi(rs, QStringLiteral("BolFilialeContabile"), t.BolFilialeContabile);

    leggi(rs, QStringLiteral("BolEsentN"), t.BolEsentN);
    t.EsentNPrecedente = t.BolEsentN;
}

int16_t TestataInTabella() {
    if (!RsModelloBase) return int16_t(vk::db::errNoCurrentRecord);
    colonne::Scrittura scrivi(*RsModelloBase, colonne::Scrittura::Modo::FermatiAlPrimoErrore);
    const auto& t = RecTestata;
    auto testo = [&](const char* c, const QString& v) { scrivi(QLatin1String(c), v); };

    scrivi(QStringLiteral("BolKey"), RifModello);
    testo("BolImEx", TipoFlusso);
    testo("BolDichiarante", TogliSpaziDestra(TipoDichiarazione.DicCodice));
    scrivi(QStringLiteral("BolDataDichiarazione"), DataDichiarazioneScelta);
    scrivi(QStringLiteral("BolDataAccettazione"), t.BolDataAccettazione);
    // Columns that other programs keep: written back as they were loaded.
    scrivi(QStringLiteral("BolDataLimite"), t.BolDataLimite);
    scrivi(QStringLiteral("BolGiorniLimite"), t.BolGiorniLimite);
    testo("BolSezioneDoganale", t.BolSezioneDoganale);
    testo("BolRiqSemplificata", t.BolRiqSemplificata);
    scrivi(QStringLiteral("BolPreavviso"), t.BolPreavviso);
    testo("BolDFS", t.BolDFS);
    testo("BolSeriePS", t.BolSeriePS);
    scrivi(QStringLiteral("BolNumeroPS"), t.BolNumeroPS);
    scrivi(QStringLiteral("BolDataPS"), t.BolDataPS);
    testo("BolDestinatarioPS", t.BolDestinatarioPS);
    scrivi(QStringLiteral("BolScaricoPS"), t.BolScaricoPS);
    testo("BolAWB1", t.BolAWB1);
    testo("BolAWB2", t.BolAWB2);
    testo("BolAWB3", t.BolAWB3);
    testo("BolCumulativa", t.BolCumulativa.trimmed().isEmpty() ? QStringLiteral("N") : t.BolCumulativa);
    scrivi(QStringLiteral("BolDistinta"), t.BolDistinta);
    testo("BolDocCod", t.BolDocCod);
    const bool senzaDocumento = t.BolDocCod.trimmed().isEmpty();
    for (int i = 0; i < 4; ++i) scrivi(colonna("BolDocDes", i + 1), senzaDocumento ? Spazio : t.BolDocDes[i]);
    testo("BolCFPI1", t.BolCFPI1);
    testo("BolCFPI2", t.BolCFPI2);
    testo("BolRiq29C", t.BolRiq29C);
    scrivi(QStringLiteral("BolSpKmitt"), t.BolSpKmitt);
    scrivi(QStringLiteral("BolSpKdest"), t.BolSpKdest);
    scrivi(QStringLiteral("BolSpKfatt"), t.BolSpKfatt);
    scrivi(QStringLiteral("BolSpKsped"), t.BolSpKsped);
    testo("BolNostre", t.BolNostre);
    for (int i = 0; i < 4; ++i) scrivi(colonna("BolADescrizione", i + 1), t.BolADescrizione[i].testo());
    testo("Bol01Formulario", t.Bol01Formulario);
    testo("Bol01Dichiarazione", t.Bol01Dichiarazione);
    testo("Bol01Transito", t.Bol01Transito);
    testo("Bol02SpeditorePiva", t.Bol02SpeditorePiva);
    for (int i = 0; i < 5; ++i) scrivi(colonna("Bol02Speditore", i + 1), t.Bol02Speditore[i].testo());
    testo("Bol03Casella1", t.Bol03Casella1);
    testo("Bol03Casella2", t.Bol03Casella2);
    testo("Bol04Distinta", t.Bol04Distinta.trimmed());
    scrivi(QStringLiteral("Bol05Articoli"), double(numeroIniziale(t.Bol05Articoli)));
    scrivi(QStringLiteral("Bol06TotaleColli"),
           ValoreNumerico(t.Bol06TotaleColli.trimmed()) ? NullNumero(t.Bol06TotaleColli.testo()) : 0.0);
    testo("Bol08DestinatarioPiva", t.Bol08DestinatarioPiva);
    for (int i = 0; i < 5; ++i) scrivi(colonna("Bol08Destinatario", i + 1), t.Bol08Destinatario[i].testo());
    testo("Bol09Descrizione1", t.Bol09Descrizione1);
    for (int i = 0; i < 3; ++i) scrivi(colonna("Bol09Descrizione", i + 2), t.Bol09Descrizione[i].testo());
    testo("Bol10PPrimaDestinazione", t.Bol10PPrimaDestinazione);
    testo("Bol11PTransazione", t.Bol11PTransazione);
    scrivi(QStringLiteral("Bol12ElementiValore"), NullNumero(t.Bol12ElementiValore.testo()));
    testo("Bol13PAC", t.Bol13PAC);
    scrivi(QStringLiteral("Bol14DichiaranteTRap"), t.Bol14DichiaranteTRap);
    testo("Bol14DichiarantePiva", t.Bol14DichiarantePiva);
    testo("Bol14Dichiarante1", t.Bol14Dichiarante1);
    for (int i = 0; i < 2; ++i) scrivi(colonna("Bol14Dichiarante", i + 2), t.Bol14Dichiarante[i].testo());
    testo("Bol15PSpedizione", t.Bol15PSpedizione);
    testo("Bol15CasellaA", t.Bol15CasellaA);
    testo("Bol15CasellaB", t.Bol15CasellaB);
    testo("Bol16POrigine", t.Bol16POrigine);
    testo("Bol17PDestinazione", t.Bol17PDestinazione);
    testo("Bol17CasellaA", t.Bol17CasellaA);
    testo("Bol17CasellaB", t.Bol17CasellaB);
    testo("Bol18Tipo", t.Bol18Tipo);
    testo("Bol18MezzoPartenza", t.Bol18MezzoPartenza);
    testo("Bol18Nazione", t.Bol18Nazione);
    testo("Bol19Ctr", t.Bol19Ctr.trimmed());
    testo("Bol20ResaCoDice", t.Bol20ResaCoDice);
    testo("Bol20ResaLuogo", t.Bol20ResaLuogo);
    testo("Bol20ResaStato", t.Bol20ResaStato.trimmed());
    testo("Bol21Tipo", t.Bol21Tipo);
    testo("Bol21MezzoFrontiera", t.Bol21MezzoFrontiera);
    testo("Bol21Nazione", t.Bol21Nazione);
    testo("Bol22MonetaFatturato", t.Bol22MonetaFatturato);
    scrivi(QStringLiteral("Bol22ImportoFatturato"), NullNumero(t.Bol22ImportoFatturato.testo()));
    scrivi(QStringLiteral("Bol23Cambio"), NullNumero(t.Bol23Cambio.testo()));
    testo("Bol24Transazione1", t.Bol24Transazione.testo().left(1));
    testo("Bol24Transazione2", t.Bol24Transazione.testo().mid(1, 1));
    testo("Bol25TrasportoFrontiera", t.Bol25TrasportoFrontiera);
    testo("Bol26TrasportoInterno", t.Bol26TrasportoInterno);
    testo("Bol27LuogoCarico", t.Bol27LuogoCarico);
    for (int i = 0; i < 3; ++i) scrivi(colonna("Bol28Descrizione", i + 1), t.Bol28Descrizione[i].testo());
    testo("Bol29UfficioUscita", t.Bol29UfficioUscita);
    testo("Bol30Localizzazione", t.Bol30Localizzazione);
    testo("BolFilialeDiPartenza", t.BolFilialeDiPartenza);
    testo("BolFilialeContabile", t.BolFilialeContabile);
    testo("BolContoDebitoG", t.BolContoDebitoG);
    testo("BolContoDebitoF", t.BolContoDebitoF);
    scrivi(QStringLiteral("BolScadPagG"), t.BolScadPagG);
    scrivi(QStringLiteral("BolScadPagF"), t.BolScadPagF);
    scrivi(QStringLiteral("BolAnticipo"), t.BolAnticipo);
    scrivi(QStringLiteral("BolPagImp"), t.BolPagImp);
    scrivi(QStringLiteral("BolPagData"), t.BolPagData);
    scrivi(QStringLiteral("BolTotaleLordo"), t.BolTotaleLordo);
    scrivi(QStringLiteral("BolTotaleNetto"), t.BolTotaleNetto);
    testo("BolTotfattMoneta", t.BolTotfattMoneta);
    scrivi(QStringLiteral("BolTotfattImporto"),
           t.BolTotfattMoneta == NazioneComunitaria ? t.ImportoFatturaEuro : t.ImportoFatturaValuta);
    scrivi(QStringLiteral("BolTotaleImpA"), t.BolTotaleImpA);
    scrivi(QStringLiteral("BolTotaleImpF"), t.BolTotaleImpF);
    scrivi(QStringLiteral("BolTotaleImpG"), t.BolTotaleImpG);
    scrivi(QStringLiteral("BolSubTotImp1"), t.SubTotaliImporto[0]);
    testo("BolSubTotPag1", t.SubTotaliPagamento[0]);
    scrivi(QStringLiteral("BolSubTotImp2"), t.SubTotaliImporto[1]);
    testo("BolSubTotPag2", t.SubTotaliPagamento[1]);
    scrivi(QStringLiteral("BolTotaleImp"), t.BolTotaleImp);
    testo("BolTotalePag", t.BolTotalePag);
    const auto& d = TotaliDichiarati;
    scrivi(QStringLiteral("BolTotQuadrArtic"), d.BolTotQuadrArtic);
    scrivi(QStringLiteral("BolTotQuadrColli"), d.BolTotQuadrColli);
    scrivi(QStringLiteral("BolTotQuadrLordo"), d.BolTotQuadrLordo);
    scrivi(QStringLiteral("BolTotQuadrNetto"), d.BolTotQuadrNetto);
    scrivi(QStringLiteral("BolTotQuadrIIuni"), d.BolTotQuadrIIuni);
    scrivi(QStringLiteral("BolTotQuadrFatt"), d.BolTotQuadrFatt);
    scrivi(QStringLiteral("BolTotQuadrNolo"), d.BolTotQuadrNolo);
    scrivi(QStringLiteral("BolNumeroA7"), t.BolNumeroA7);
    testo("BolCinA7", t.BolCinA7);
    scrivi(QStringLiteral("BolDataA7"), t.BolDataA7);
    scrivi(QStringLiteral("BolNumA93"), t.BolNumA93);
    scrivi(QStringLiteral("BolTNLordo"), t.BolTNLordo);
    scrivi(QStringLiteral("BolTNNetto"), t.BolTNNetto);
    testo("BolTNAptPt", t.BolTNAptPt);
    testo("BolTNAptDs", t.BolTNAptDs);
    scrivi(QStringLiteral("BolTNTotPrc"), t.BolTNTotPrc);
    for (int i = 0; i < 4; ++i) {
        testo(kColonneNolo[i][0], t.MoneteNolo[i]);
        scrivi(QLatin1String(kColonneNolo[i][1]), t.ImportiNolo[i]);
    }
    testo("BolEsentN", t.BolEsentN);

    if (scrivi.fallita()) {
        TestoMessaggio = QStringLiteral("ERRORE NEL SALVATAGGIO DATI DELLA TESTATA\n%1: %2")
                             .arg(scrivi.numero())
                             .arg(scrivi.descrizione());
        vk::MsgBox(TestoMessaggio, vk::vbOKOnly);
    }
    return int16_t(scrivi.numero());
}

void AzzeraTestata() {
    // Everything of the previous model goes, but for the EDI authorisation:
    // the catalogue hands it over in the record for the model it opens.
    const CampoFisso<5> autorizzazione = RecTestata.Bol07Autorizzazione;
    RecTestata = TipoRecTestata{};
    RecTestata.Bol07Autorizzazione = autorizzazione;
    RecTestata.BolDocCod = Spazio;
    RecTestata.BolDocDes.fill(Spazio);
    RecTestata.BolCFPI1 = Spazio;
    RecTestata.BolCFPI2 = Spazio;
    DataDichiarazioneScelta = 0;
    DataAccettazioneScelta = 0;
    DocCodDaApplicare.clear();

    AzzeraPiede();
    auto& a = RecArticolo;
    a.BolCodColli1.azzera();
    a.BolDesColli1.azzera();
    a.BolQtaColli1 = 0;
    a.BolCodColli2.azzera();
    a.BolDesColli2.azzera();
    a.BolQtaColli2 = 0;
    DefaultArticolo = TipoDefaultArticolo{};
    // The rest of the article that a clear would keep (value rows,
    // containers, sensitive goods) belongs to the previous model too.
    a.RigheValore = {};
    a.BolCntNum = 0;
    a.BolCntSigla.clear();
    a.MerceSensibile = TipoMerceSensibile{};
    RecDocumenti.svuota();
    AzzeraArticolo();
}
