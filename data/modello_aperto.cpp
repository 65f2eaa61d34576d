/*
 * Moves the open model's header from its table row into the shared state of stato::modello,
 * empties that state, and collects from it what a header write needs. The chosen dates are kept
 * beside RecTestata, not inside it: loading sets them, clearing zeroes them, and
 * ScritturaTestataModello takes its declaration date from there. A load therefore has to come
 * before the write values are gathered for an existing model.
 */
#include "data/modello_aperto.h"

#include "common/date_serial.h"
#include "data/rec_articolo.h"
#include "data/rec_documenti.h"
#include "data/rec_piede.h"
#include "data/rec_tributi.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "data/tipo_dichiarazione.h"
#include "platform/db/db_error.h"

#include <QDate>

void CaricaTestataModello() {
    // With no header recordset open nothing is touched, and the shared state keeps what it held
    // before.
    if (!stato::archivi.RsModelloBase) return;
    auto& m = stato::modello;
    auto& t = m.RecTestata;
    LeggiTipoDichiarazione();
    TestataDaTabella(*stato::archivi.RsModelloBase, t, m.StatoArticoli.NumeroArticoli,
                     stato::impostazioni.NazioneComunitaria, stato::impostazioni.NazioneNazionale);
    m.DataDichiarazioneScelta = t.BolDataDichiarazione;
    // A row without an acceptance date proposes today's date, but only in the chosen value; the
    // header's own field is left as read.
    m.DataAccettazioneScelta = t.BolDataAccettazione > 0 ? t.BolDataAccettazione : SerialeDaData(QDate::currentDate());
    m.DocCodDaApplicare = t.BolDocCod;
    // "S" needs both parts of box 1 empty; one filled part is enough for "N".
    m.Riquadro1Vuoto = (t.Bol01Formulario.vuoto() && t.Bol01Dichiarazione.vuoto()) ? QStringLiteral("S") : QStringLiteral("N");
    // The country is looked up only when the row has no destination name, so a stored name is kept
    // even if the country table words it differently.
    if (t.Bol17PDestinazione.vuoto()) {
        QString codice = t.Bol17CasellaA.trimmed();
        ErroreDati nonLetta;
        stato::esiti.RecNazione = CercaNazione(codice, 1, nonLetta);
        // The countries not read: the header keeps its code, not blanked as
        // an unknown one would be.
        if (!nonLetta) {
            t.Bol17CasellaA = stato::esiti.RecNazione.CODICE;
            t.Bol17PDestinazione = stato::esiti.RecNazione.Descrizione;
        }
    }
}

void AzzeraModello() {
    auto& m = stato::modello;
    AzzeraTestata(m.RecTestata);
    // These three are not part of RecTestata, so they are reset one by one. Otherwise the previous
    // model's dates and document code would carry over into the next one.
    m.DataDichiarazioneScelta = 0;
    m.DataAccettazioneScelta = 0;
    m.DocCodDaApplicare.clear();

    AzzeraPiede(m.RecPiede);
    auto& a = m.RecArticolo;
    AzzeraColli(a);
    m.DefaultArticolo = TipoDefaultArticolo{};
    // The rest of the article that a clear would keep (value rows,
    // containers, sensitive goods) belongs to the previous model too.
    a.RigheValore = {};
    a.BolCntNum = 0;
    a.BolCntSigla.clear();
    a.MerceSensibile = TipoMerceSensibile{};
    m.RecDocumenti.svuota();
    AzzeraArticolo(a, m.RecTributi);
}

ScritturaTestata ScritturaTestataModello() {
    const auto& m = stato::modello;
    ScritturaTestata s;
    s.RifModello = m.RifModello;
    s.TipoFlusso = stato::impostazioni.TipoFlusso;
    s.Dichiarante = m.TipoDichiarazione.DicCodice;
    // The chosen date goes into the write, not RecTestata.BolDataDichiarazione, so a date changed
    // after loading is the one used.
    s.DataDichiarazione = m.DataDichiarazioneScelta;
    s.TotaliDichiarati = m.TotaliDichiarati;
    s.NazioneComunitaria = stato::impostazioni.NazioneComunitaria;
    return s;
}
