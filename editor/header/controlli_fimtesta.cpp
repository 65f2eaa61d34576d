#include "editor/header/controlli_fimtesta.h"

#include "common/date_serial.h"
#include "common/null_values.h"
#include "common/number_text.h"
#include "data/rec_testata.h"
#include "data/ricerca_clienti.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/ricerca_testata.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "editor/header/conti_depositi.h"
#include "editor/header/striscia_noli.h"
#include "platform/db/db_error.h"

#include <cmath>

using vk::fields::Finding;

namespace {

bool vuoto(const QString& t) { return t.trimmed().isEmpty(); }

// The country of a field found, by code (modo 1) or by name (2).
bool nazione(ContestoTestata& c, int campo, bool obbligatorio, int modo) {
    return !VerificaNazioneCampo(c.campi.testo(campo), obbligatorio, modo);
}

// A code of a reference table; an unreadable table counts as not found.
bool tabella(const char* nome, const QString& codice, bool obbligatorio) {
    stato::ricerca.TabellaCorrente = QLatin1String(nome);
    stato::ricerca.CodiceRicerca = codice;
    try {
        return !VerificaCodiceTabella(obbligatorio ? 1 : 0);
    } catch (const vk::db::DbError&) {
        ChiudiTabDoganale();
        return false;
    }
}

// The office read into the model record is shown; its modes must allow box 25's.
Finding ufficioLetto(ContestoTestata& c) {
    auto& t = stato::modello.RecTestata;
    ChiudiTabDoganale();
    c.stato.Riq29 = t.Bol29UfficioUscita;
    c.campi.imposta(26, t.BolRiq29C);
    if (!t.MezziUfficioUscita.vuoto() && !t.MezziUfficioUscita.testo().contains(c.campi.testo(22).trimmed()))
        return Finding::at(26, 92);
    return {};
}

constexpr ControlloTestata kControlli[] = {
    {7, ControllaDestinatario},         {8, ControllaDestinatario},
    {18, ControllaPaeseSpedizione},     {19, ControllaContenitore},
    {21, ControllaCodicePaese},         {22, ControllaModoFrontiera},
    {23, ControllaModoInterno},         {26, ControllaUfficioUscita},
    {28, ControllaUfficioDogana},       {33, ControllaTipoDichiarazione},
    {34, ControllaGenereDichiarazione}, {35, ControllaTipoTransito},
    {39, ControllaNumeroArticoli},      {45, ControllaCodicePaese},
    {46, ControllaCodicePaese},         {49, ControllaPaeseProvenienza},
    {50, ControllaPaeseProvenienza},    {51, ControllaCampoVuoto},
    {52, ControllaPaeseDestinazione},   {53, ControllaProvinciaDestinazione},
    {54, ControllaPaeseOrigine},        {55, ControllaNomePaeseDestinazione},
    {56, ControllaResa},                {58, ControllaResa},
    {59, ControllaMoneta},              {62, ControllaNaturaTransazione},
    {66, ControllaCampoContoDebito},    {67, ControllaTipoOperazione},
    {68, ControllaCampoDeposito},       {69, ControllaGiornoMese},
    {70, ControllaGiornoMese},          {71, ControllaDataScadenza},
    {75, ControllaMassaLorda},          {76, ControllaMassaNetta},
    {77, ControllaAeroporto},           {78, ControllaAeroporto},
    {80, ControllaMonetaNolo},          {81, ControllaImportoNolo},
    {82, ControllaMonetaNolo},          {83, ControllaImportoNolo},
    {84, ControllaMonetaNolo},          {85, ControllaImportoNolo},
    {86, ControllaMonetaNolo},          {87, ControllaImportoNolo},
};

}  // namespace

vk::fields::CheckTable<ContestoTestata> ControlliFimTesta() { return kControlli; }

bool VerificaNazioneCampo(const QString& testo, bool obbligatorio, int modo) {
    if (modo == 1) {
        stato::esiti.RecNazione.CodiceISO = testo;
        stato::esiti.RecNazione.ValutaCod = testo;
        stato::esiti.RecNazione.Descrizione = stato::impostazioni.Spazio;
    } else {
        stato::esiti.RecNazione.CodiceISO = stato::impostazioni.Spazio;
        stato::esiti.RecNazione.ValutaCod = stato::impostazioni.Spazio;
        stato::esiti.RecNazione.Descrizione = testo;
    }
    if (vuoto(testo)) return obbligatorio;
    QString t = testo;
    try {
        CercaNazione(t, modo);
    } catch (const vk::db::DbError&) {
        stato::esiti.RecNazione = TipoRecNazione{};
    }
    return stato::esiti.RecNazione.CodiceISO.trimmed().isEmpty();
}

// ---- Box 8: the consignee --------------------------------------------------------------

Finding ControllaDestinatario(ContestoTestata& c, int f) {
    auto& t = stato::modello.RecTestata;
    if (stato::modifica.ControlloCampoSingolo && c.campi.testo(f) == stato::modifica.TestoInEntrata && c.stato.DestinatarioDigitato)
        return {};
    if (t.Bol08DestinatarioPiva.trimmed() == c.campi.testo(7).trimmed() &&
        t.Bol08Destinatario[0].trimmed() == c.campi.testo(8).trimmed())
        return {};
    c.stato.CampoInVerifica = int16_t(f);
    t.BolSpKdest = 0;
    const QString testo = c.campi.testo(f).trimmed();
    // Codes of the co-holder pop-ups pass without a search.
    if (f == 7 && (testo.isEmpty() || QStringList{"0", "7", "8", "9"}.contains(testo))) return {};
    if (f == 8 && testo.isEmpty()) return Finding::at(8);
    c.stato.TipoAnagrafica = 7;
    c.stato.SaltaProssimoFuoco = true;
    const bool nessuno = f == 7 ? CercaClientePivaCf(c.campi.testo(7)) : CercaClienteAcronimo(c.campi.testo(8));
    if (nessuno) return Finding::ask(RichiestaTestata::ClienteInesistente, f);
    ClienteInRiquadro(c.campi, c.stato, 1);
    return {};
}

int ClienteInRiquadro(CampiTestata& campi, StatoControlliTestata& s, int modo) {
    const auto& cl = stato::esiti.ClienteCorrente;
    if (cl.CliCodice == 0) return 0;
    QString identificativo = cl.CliCodiceFiscale;
    if ((cl.CliCodiceFiscale.vuoto() || modo == 1) && !cl.CliPartitaIva.vuoto()) identificativo = cl.CliPartitaIva;
    const int tipo = s.TipoAnagrafica == 1 ? 1 : 7;
    auto& t = stato::modello.RecTestata;
    if (tipo == 1) {
        t.BolSpKmitt = cl.CliCodice;
        t.Bol02SpeditorePiva = identificativo;
        t.Bol02Speditore[0] = cl.CliRagsoc.trimmed();
    } else {
        t.BolSpKdest = cl.CliCodice;
        t.Bol08DestinatarioPiva = identificativo;
        t.Bol08Destinatario[0] = cl.CliRagsoc.trimmed();
    }
    int k = tipo;
    campi.imposta(k, identificativo.trimmed());
    ++k;
    for (const QString& riga : {cl.CliRagsoc.trimmed(), cl.CliRagsocEstesa.trimmed(), cl.CliIndirizzo.trimmed()}) {
        campi.imposta(k, riga);
        if (!riga.isEmpty()) ++k;
    }
    campi.imposta(k, RigaLocalita(cl));
    s.CampoCorrente = int16_t(k);
    for (int f = k + 1; f <= tipo + 4; ++f) campi.imposta(f, stato::impostazioni.Spazio);
    if (!cl.CliProvincia.vuoto() && tipo == 7) campi.imposta(53, cl.CliProvincia.trimmed());
    return k;
}

// ---- Countries ---------------------------------------------------------------------------

Finding ControllaPaeseSpedizione(ContestoTestata& c, int) {
    if (!nazione(c, 18, false, 1)) return Finding::at(18);
    c.campi.imposta(18, stato::esiti.RecNazione.CodiceISO);
    if (vuoto(c.campi.testo(21))) c.campi.imposta(21, stato::esiti.RecNazione.CodiceISO);
    return {};
}

Finding ControllaCodicePaese(ContestoTestata& c, int f) {
    if (!nazione(c, f, false, 1)) return Finding::at(f);
    c.campi.imposta(f, stato::esiti.RecNazione.CodiceISO);
    return {};
}

Finding ControllaPaeseProvenienza(ContestoTestata& c, int f) {
    if (!nazione(c, f, false, f == 49 ? 2 : 1)) return Finding::at(f);
    c.campi.imposta(49, stato::esiti.RecNazione.Descrizione);
    c.campi.imposta(50, stato::esiti.RecNazione.CodiceISO);
    if (f == 50) {
        if (vuoto(c.campi.testo(18))) c.campi.imposta(18, c.campi.testo(50));
        if (vuoto(c.campi.testo(21))) c.campi.imposta(21, c.campi.testo(50));
    }
    return {};
}

Finding ControllaPaeseDestinazione(ContestoTestata& c, int) {
    c.stato.CampoInVerifica = 52;
    if (!stato::modifica.ControlloCampoSingolo) stato::modifica.TestoInEntrata = c.campi.testo(52);
    if (!nazione(c, 52, false, 1)) return Finding::at(52);
    c.campi.imposta(52, stato::esiti.RecNazione.CodiceISO);
    if (c.campi.testo(52).trimmed() != stato::modifica.TestoInEntrata || vuoto(c.campi.testo(55)))
        c.campi.imposta(55, stato::esiti.RecNazione.Descrizione);
    return {};
}

Finding ControllaNomePaeseDestinazione(ContestoTestata& c, int) {
    if (!nazione(c, 55, false, 2)) return Finding::at(55);
    c.campi.imposta(55, stato::esiti.RecNazione.Descrizione);
    c.campi.imposta(52, stato::esiti.RecNazione.CodiceISO);
    return {};
}

Finding ControllaProvinciaDestinazione(ContestoTestata& c, int) {
    c.stato.CampoInVerifica = 53;
    if (vuoto(c.campi.testo(53))) {
        LeggiClienteCodice(stato::modello.RecTestata.BolSpKdest);
        c.campi.imposta(53, stato::esiti.ClienteCorrente.CliProvincia.trimmed());
    }
    if (c.campi.testo(52).trimmed() == stato::impostazioni.NazioneNazionale)
        return tabella("PROVINCIE", c.campi.testo(53), false) ? Finding() : Finding::at(53);
    // A foreign destination has no province.
    return vuoto(c.campi.testo(53)) ? Finding() : Finding::at(53, 93);
}

Finding ControllaPaeseOrigine(ContestoTestata& c, int) {
    const QString testo = c.campi.testo(54);
    if (testo.trimmed() == QLatin1String("CEE")) return {};
    c.stato.CampoInVerifica = 54;
    if (testo.contains(QLatin1String("DIVERSE"))) {
        stato::modello.OrigineComune.clear();
        return {};
    }
    if (!nazione(c, 54, false, 2)) return Finding::at(54);
    const QString iso = stato::esiti.RecNazione.CodiceISO.trimmed();
    if (iso != stato::modello.OrigineComune.trimmed()) {
        stato::modello.OrigineComune = iso;
        if (stato::modello.StatoModello == 2) c.stato.OrigineDaScrivere = true;
        stato::modello.RecTestata.Bol16POrigine = stato::esiti.RecNazione.Descrizione.trimmed();
    }
    c.campi.imposta(54, stato::esiti.RecNazione.Descrizione.trimmed());
    return {};
}

Finding ControllaMoneta(ContestoTestata& c, int) {
    if (vuoto(c.campi.testo(59))) return {};
    if (!nazione(c, 59, true, 1)) return Finding::at(59);
    c.campi.imposta(59, stato::esiti.RecNazione.ValutaCod);
    return {};
}

// ---- Transport, offices, declaration -------------------------------------------------

Finding ControllaContenitore(ContestoTestata& c, int) {
    if (vuoto(c.campi.testo(19))) c.campi.imposta(19, QStringLiteral("0"));
    const QString k = c.campi.testo(19).trimmed();
    return k == QLatin1String("0") || k == QLatin1String("1") ? Finding() : Finding::at(19);
}

Finding ControllaModoFrontiera(ContestoTestata& c, int) {
    const QString testo = c.campi.testo(22);
    c.stato.Tipo18.clear();
    if (vuoto(testo)) return {};
    c.stato.CampoInVerifica = 22;
    c.stato.Tipo18 = TipoMezzo(testo);
    const QString mezzi = MezziUfficioUscita(c.campi.testo(26).trimmed()).trimmed();
    if (!mezzi.isEmpty() && !mezzi.contains(testo.trimmed())) return Finding::at(22, 92);
    return {};
}

Finding ControllaModoInterno(ContestoTestata& c, int) {
    const QString testo = c.campi.testo(23);
    if (vuoto(testo)) return {};
    return tabella("TIPIMEZZO", testo, true) ? Finding() : Finding::at(23);
}

Finding ControllaUfficioUscita(ContestoTestata& c, int) {
    auto& t = stato::modello.RecTestata;
    const QString testo = c.campi.testo(26);
    if (vuoto(testo)) {
        t.MezziUfficioUscita = QString();
        c.stato.Riq29 = stato::impostazioni.Spazio;
        return {};
    }
    // The office already stored: its name is shown again, since an office
    // just added through its form has set the record but not the label.
    if (testo.trimmed() == t.BolRiq29C.trimmed()) {
        c.stato.Riq29 = t.Bol29UfficioUscita;
        return {};
    }
    c.stato.CampoInVerifica = 26;
    stato::ricerca.CodiceRicerca = testo.trimmed();
    try {
        CercaUfficioUscita(stato::ricerca.CodiceRicerca);
    } catch (const vk::db::DbError&) {
        stato::esiti.EsitoRicerca.CodiceTrovato.clear();
    }
    if (!vuoto(stato::esiti.EsitoRicerca.CodiceTrovato)) return ufficioLetto(c);
    if (stato::esiti.UfficiTrovati == 0) {
        // None begins with the text: 96 offers the office for insertion.
        ChiudiTabDoganale();
        return Finding::at(26, 96);
    }
    c.stato.CampoCorrente = 26;
    stato::ricerca.SaltaAttivazione = true;
    return Finding::ask(RichiestaTestata::ScegliUfficio, 26, testo.trimmed());
}

Finding UfficioScelto(ContestoTestata& c, const QString& codice) {
    LeggiUfficioUscita(codice);
    return ufficioLetto(c);
}

Finding ControllaUfficioDogana(ContestoTestata& c, int) {
    if (!tabella("DOGANE", c.campi.testo(28), false)) return Finding::at(28);
    c.campi.imposta(29, stato::esiti.EsitoRicerca.DescrizioneTrovata);
    return {};
}

Finding ControllaTipoDichiarazione(ContestoTestata& c, int) {
    const QString testo = c.campi.testo(33);
    // A blank first part is no declaration kind to test.
    if (vuoto(testo)) return {};
    if (!tabella("DICHIARAZIONI", testo, false)) return Finding::at(33);
    const QString tipo = stato::esiti.EsitoRicerca.TipoTrovato;
    if (tipo != QLatin1String("T") && tipo != stato::impostazioni.TipoFlusso) return Finding::at(33);
    return {};
}

Finding ControllaGenereDichiarazione(ContestoTestata& c, int) {
    const QString k = c.campi.testo(34).trimmed();
    return k == QLatin1String("A") || k == QLatin1String("D") || k == QLatin1String("Z") ? Finding() : Finding::at(34);
}

Finding ControllaTipoTransito(ContestoTestata& c, int) {
    return tabella("TIPITRANSITO", c.campi.testo(35), false) ? Finding() : Finding::at(35);
}

Finding ControllaNumeroArticoli(ContestoTestata& c, int) {
    const double articoli = std::nearbyint(NullNumero(c.campi.testo(39)));
    return articoli >= 1 && articoli <= 40 ? Finding() : Finding::at(39);
}

Finding ControllaCampoVuoto(ContestoTestata& c, int f) { return vuoto(c.campi.testo(f)) ? Finding() : Finding::at(f); }

Finding ControllaNaturaTransazione(ContestoTestata& c, int) {
    const QString testo = c.campi.testo(62);
    return vuoto(testo) || tabella("TRANSAZIONI", testo, false) ? Finding() : Finding::at(62);
}

Finding ControllaAeroporto(ContestoTestata& c, int f) {
    const QString testo = c.campi.testo(f);
    return vuoto(testo) || tabella("AEROPORTI", testo, false) ? Finding() : Finding::at(f);
}

// ---- Box 20: the delivery term and its state --------------------------------------------

Finding ControllaResa(ContestoTestata& c, int f) {
    if (vuoto(c.campi.testo(f))) return {};
    auto& resa = stato::esiti.RecResa;
    c.stato.CampoInVerifica = int16_t(f);
    if (f == 56) resa.STATO.clear();
    if (!tabella("RESE", c.campi.testo(56), true)) return Finding::at(f);
    if (f == 56 && resa.STATO.size() == 1) c.campi.imposta(58, resa.STATO);
    if (f == 58 && !resa.STATO.contains(c.campi.testo(58).trimmed())) return Finding::at(58);
    const double scelto = NullNumero(c.campi.testo(58));
    resa.StatoResaScelto = (scelto >= 1 && scelto <= 3) ? uint8_t(scelto - 1) : 0;
    return Finding::ask(RichiestaTestata::ColonneNolo, f, resa.NOLI[resa.StatoResaScelto]);
}

// ---- Box 48 and 49: the debit account, the operation type, the warehouse ------------

Finding ControllaCampoContoDebito(ContestoTestata& c, int) {
    c.stato.CampoInVerifica = 66;
    const QString testo = c.campi.testo(66);
    if (vuoto(testo)) {
        const int16_t esito = ControllaContoDebito(QString());
        return esito == 0 ? Finding() : Finding::at(esito);
    }
    return Finding::ask(RichiestaTestata::CercaContoDebito, 66, testo.trimmed());
}

Finding ContoDebitoScelto(ContestoTestata& c, const QString& codice) {
    c.campi.imposta(66, codice);
    const int16_t esito = ControllaContoDebito(codice);
    // The account's own codes (94 expired, 95 ...) stand for the field.
    return esito == 0 ? Finding() : Finding::at(esito);
}

Finding ControllaTipoOperazione(ContestoTestata& c, int) {
    auto& t = stato::modello.RecTestata;
    c.stato.CampoInVerifica = 67;
    const QString testo = c.campi.testo(67);
    const QString tipo = testo.isEmpty() ? stato::impostazioni.Spazio : testo;
    bool trovato = false;
    for (const QString& codice : c.stato.TipiOperazione) trovato = trovato || codice == tipo;
    if (!trovato) return Finding::at(67);
    const bool cambiato = tipo != t.BolDFS.testo();
    if (cambiato) t.BolDFS = tipo;
    const bool semplificata = t.BolDFS == QStringLiteral("S");
    // Type S goes with box 1 of kind Z, and only with it.
    if ((c.campi.testo(34).trimmed() == QLatin1String("Z")) != semplificata) return Finding::at(67);
    c.stato.ProceduraSemplificata = semplificata;
    if (semplificata && (vuoto(t.BolSeriePS) || cambiato)) {
        c.stato.CampoInVerifica = 0;
        return Finding::ask(RichiestaTestata::ProceduraSemplificata, 67);
    }
    return {};
}

Finding ControllaCampoDeposito(ContestoTestata& c, int) {
    c.stato.CampoInVerifica = 68;
    const QString testo = c.campi.testo(68);
    if (!ControllaDeposito(testo.trimmed(), c.campi.testo(34))) return Finding::at(68);
    if (vuoto(testo)) {
        for (int k = 72; k <= 74; ++k) c.campi.imposta(k, QString());
        c.minimoScadenza = 0;
    } else {
        c.minimoScadenza = 1;
    }
    return {};
}

Finding ControllaGiornoMese(ContestoTestata& c, int f) {
    const double valore = std::nearbyint(NullNumero(c.campi.testo(f)));
    return valore <= (f == 69 ? 31 : 12) && valore >= c.minimoScadenza ? Finding() : Finding::at(f);
}

Finding ControllaDataScadenza(ContestoTestata& c, int) {
    const QString data = c.campi.testo(69).trimmed() + QLatin1Char('/') + c.campi.testo(70).trimmed() + QLatin1Char('/') +
                         c.campi.testo(71).trimmed();
    if (data == QLatin1String("//")) return {};
    return LeggiTestoData(data).has_value() ? Finding() : Finding::at(71);
}

// ---- Masses and freight -----------------------------------------------------------------

Finding ControllaMassaLorda(ContestoTestata& c, int) {
    c.campi.imposta(75, c.lordo > 0 ? FormattaDecimali(c.lordo) : stato::impostazioni.Spazio);
    return {};
}

Finding ControllaMassaNetta(ContestoTestata& c, int) {
    if (c.netto <= 0) {
        c.campi.imposta(76, stato::impostazioni.Spazio);
        return {};
    }
    if (c.netto > c.lordo) return Finding::at(76);
    c.campi.imposta(76, FormattaDecimali(c.netto));
    return {};
}

Finding ControllaMonetaNolo(ContestoTestata& c, int f) {
    const QString s = c.campi.testo(f).trimmed();
    // Blank: the total's currency is the euro, the others take the total's.
    if (s.isEmpty()) c.campi.imposta(f, f == 80 ? stato::impostazioni.NazioneComunitaria : c.campi.testo(80));
    QString moneta = c.campi.testo(f);
    double cambio = 0;
    try {
        cambio = CambioDoganale(moneta);
    } catch (const vk::db::DbError&) {
        cambio = 0;
    }
    if (cambio == 0) {
        c.campi.imposta(f, s);
        return Finding::at(f);
    }
    const QString valuta = stato::esiti.RecNazione.ValutaCod;
    if (valuta.trimmed().isEmpty()) return Finding::stop();
    c.campi.imposta(f, valuta);
    if (f == 80)
        for (int k : kCampoMonetaNolo)
            if (c.campi.visibile(k)) c.campi.imposta(k, valuta);
    return {};
}

Finding ControllaImportoNolo(ContestoTestata& c, int f) {
    const int moneta = f - 1;
    const double importo = NullNumero(c.campi.testo(f));
    if (importo > 0) {
        c.campi.imposta(f, FormattaDecimali(importo));
        if (vuoto(c.campi.testo(moneta))) c.campi.imposta(moneta, stato::impostazioni.NazioneComunitaria);
    } else {
        c.campi.imposta(f, stato::impostazioni.Spazio);
        if (moneta != 80) c.campi.imposta(moneta, stato::impostazioni.Spazio);
    }
    return {};
}
