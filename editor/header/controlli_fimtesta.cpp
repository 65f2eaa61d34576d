#include "editor/header/controlli_fimtesta.h"

#include "common/date_serial.h"
#include "common/null_values.h"
#include "common/number_text.h"
#include "data/rec_testata.h"
#include "data/numerazione_articoli.h"
#include "data/ricerca_clienti.h"
#include "forms/dialogs/elecli.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/ricerca_testata.h"
#include "data/righe_articoli.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "editor/header/conti_depositi.h"
#include "editor/header/striscia_noli.h"
#include "platform/db/db_error.h"

#include <cmath>
#include <functional>
#include "forms/dialogs/errori_dati.h"
#include "forms/dialogs/riprova_apertura.h"

using vk::fields::Finding;

namespace {

using CT = CampoTestata;

bool vuoto(const QString& t) { return t.trimmed().isEmpty(); }

// The country of a field, by code (modo 1) or by name (2), as the field's
// finding: nothing wrong when found (or blank), the field in error when not
// found, or, when the countries could not be read and the operator cancelled
// their box, the field reported: not checked, and no field error.
Finding nazione(ContestoTestata& c, int campo, int modo) {
    bool annullata = false;
    const bool mancante = VerificaNazioneCampo(c.campi.testo(campo), false, modo, &annullata);
    if (annullata) return Finding::reportedAt(campo);
    return mancante ? Finding::at(campo) : Finding();
}

// A code of a reference table as the finding of field `campo`: nothing
// wrong, its row (empty for a blank code accepted) into `riga` when given;
// the field in error for a code refused; or, when the table would not open
// and the operator cancelled its box, the field reported: the box has said
// why, and no answer about the code stands in its place. A read that fails
// once the table is open is asked about in the same box.
Finding tabella(const char* nome, const QString& codice, bool obbligatorio, int campo, EsitoTabella* riga = nullptr) {
    // The code sought stays the start key of a reference screen opened next.
    stato::ricerca.CodiceRicerca = codice;
    bool annullata = false;
    const CodiceVerificato v = VerificaCodiceConRiprova(QLatin1String(nome), codice, obbligatorio, &annullata);
    if (annullata) return Finding::reportedAt(campo);
    if (v.rifiutato) return Finding::at(campo);
    if (riga) *riga = v.trovato.value_or(EsitoTabella{});
    return {};
}

// The office of exit read for the header: its transport modes, and box 29
// when the office is taken and is not the one already there.
void ufficioNellaTestata(const std::optional<UfficioUscita>& ufficio, bool preso) {
    auto& t = stato::modello.RecTestata;
    if (ufficio)
        t.MezziUfficioUscita = ufficio->mezzi;
    else
        t.MezziUfficioUscita.azzera();
    if (preso && ufficio && ufficio->codice != t.BolRiq29C) {
        t.BolRiq29C = ufficio->codice;
        t.Bol29UfficioUscita = ufficio->descrizione;
    }
}

// The office read into the model record is shown; its modes must allow box 25's.
Finding ufficioLetto(ContestoTestata& c) {
    auto& t = stato::modello.RecTestata;
    ChiudiTabDoganale();
    c.stato.Riq29 = t.Bol29UfficioUscita;
    c.campi.imposta(CT::UfficioUscita, t.BolRiq29C);
    if (!t.MezziUfficioUscita.vuoto() &&
        !t.MezziUfficioUscita.testo().contains(c.campi.testo(CT::ModoFrontiera).trimmed()))
        return Finding::at(CT::UfficioUscita, 92);
    return {};
}

// The checked fields in the order the pass runs them, each with its check
// and the message of its error.
constexpr ControlloTestata kControlli[] = {
    {CT::DestinatarioPiva, ControllaDestinatario, "PARTITA IVA DEL DESTINATARIO ERRATA"},
    {CT::Destinatario1, ControllaDestinatario, "DESTINATARIO INESISTENTE O NON INDICATO"},
    {CT::NazioneMezzoPartenza, ControllaPaeseSpedizione, "NAZIONALITA' MEZZO ALLA PARTENZA ERRATA O NON INDICATA"},
    {CT::Contenitori, ControllaContenitore, "INDICAZIONE CONTENITORI ERRATA O ASSENTE"},
    {CT::NazioneMezzoFrontiera, ControllaCodicePaese, "NAZIONALITA' MEZZO ALLA FRONTIERA ERRATA O NON INDICATA"},
    {CT::ModoFrontiera, ControllaModoFrontiera},
    {CT::ModoInterno, ControllaModoInterno, "MODO DI TRASPORTO INTERNO ERRATO O NON INDICAT0"},
    {CT::UfficioUscita, ControllaUfficioUscita},
    {CT::SezioneDoganale, ControllaUfficioDogana, "UFFICIO DI SPEDIZIONE ERRATO O NON INDICATO"},
    {CT::Formulario, ControllaTipoDichiarazione, "TIPO FORMULARIO ERRATO"},
    {CT::Dichiarazione, ControllaGenereDichiarazione, "TIPO DICHIARAZIONE ERRATO A/D/Z"},
    {CT::Transito, ControllaTipoTransito, "TIPO SPEDIZIONE ERRATO"},
    {CT::Articoli, ControllaNumeroArticoli, "INDICARE IL NUMERO DEGLI ARTICOLI\nValori ammessi: da 1 a 40"},
    {CT::PaesePrimaDestinazione, ControllaCodicePaese, "CODICE PAESE PRIMA DESTINAZIONE ERRATO"},
    {CT::PaeseTransazione, ControllaCodicePaese, "CODICE PAESE TRANSAZIONE ERRATO"},
    {CT::PaeseSpedizione, ControllaPaeseProvenienza, "PAESE DI ESPORTAZIONE ERRATO O NON INDICATO"},
    {CT::CodicePaeseSpedizione, ControllaPaeseProvenienza, "CODICE PAESE DI SPEDIZIONE ERRATO O NON INDICATO"},
    {CT::ProvinciaSpedizione, ControllaCampoVuoto, "NON INDICARE LA PROVINCIA DI SPEDIZIONE"},
    {CT::CodicePaeseDestinazione, ControllaPaeseDestinazione, "CODICE PAESE DI DESTINAZIONE ERRATO O NON INDICATO"},
    {CT::ProvinciaDestinazione, ControllaProvinciaDestinazione, "PROVINCIA DI DESTINAZIONE ERRATA O NON INDICATA"},
    {CT::PaeseOrigine, ControllaPaeseOrigine, "PAESE DI ORIGINE ERRATO"},
    {CT::PaeseDestinazione, ControllaNomePaeseDestinazione, "PAESE DI DESTINAZIONE ERRATO O NON INDICATO"},
    {CT::ResaCodice, ControllaResa, "CODICE RESA ERRATO O NON INDICATO"},
    {CT::ResaStato, ControllaResa},  // its message names the allowed states
    {CT::MonetaFatturato, ControllaMoneta, "MONETA TOTALE FATTURATO ERRATA"},
    {CT::NaturaTransazione, ControllaNaturaTransazione, "NATURA DELLA TRANSAZIONE ERRATA O NON INDICATA"},
    {CT::ContoDebito, ControllaCampoContoDebito, "CONTO DI DEBITO ERRATO O NON INDICATO"},
    {CT::TipoOperazione, ControllaTipoOperazione},  // its message lists the allowed types
    {CT::Deposito, ControllaCampoDeposito, "DEPOSITO ERRATO O NON INDICATO"},
    {CT::ScadenzaGiorno, ControllaGiornoMese, "GIORNO SCADENZA TEMPORANEA IMP. ERRATO"},
    {CT::ScadenzaMese, ControllaGiornoMese, "MESE SCADENZA TEMPORANEA IMP. ERRATO"},
    {CT::ScadenzaAnno, ControllaDataScadenza, "DATA SCADENZA TEMPORANEA IMP. ERRATA"},
    {CT::MassaLorda, ControllaMassaLorda},
    {CT::MassaNetta, ControllaMassaNetta, "TOTALE PESO NETTO MAGGIORE DEL LORDO"},
    {CT::AeroportoPartenza, ControllaAeroporto, "PORTO/AEROPORTO INESISTENTE"},
    {CT::AeroportoDestinazione, ControllaAeroporto, "PORTO/AEROPORTO INESISTENTE"},
    {CT::MonetaNoloTotale, ControllaMonetaNolo, "MONETA INESISTENTE O SENZA CAMBIO"},
    {CT::ImportoNoloTotale, ControllaImportoNolo},
    {CT::MonetaNoloExtraUe, ControllaMonetaNolo, "MONETA INESISTENTE O SENZA CAMBIO"},
    {CT::ImportoNoloExtraUe, ControllaImportoNolo},
    {CT::MonetaNoloNazionale, ControllaMonetaNolo, "MONETA INESISTENTE O SENZA CAMBIO"},
    {CT::ImportoNoloNazionale, ControllaImportoNolo},
    {CT::MonetaNoloUe, ControllaMonetaNolo, "MONETA INESISTENTE O SENZA CAMBIO"},
    {CT::ImportoNoloUe, ControllaImportoNolo},
};

}  // namespace

vk::fields::CheckTable<ContestoTestata> ControlliFimTesta() { return kControlli; }

namespace {

// A field's text looked up by `cerca` into stato::esiti.RecNazione, which
// holds the text itself (as a code for modo 1, as a name for 2) until then.
bool nazioneCercata(const QString& testo, bool obbligatorio, int modo, const std::function<TipoRecNazione(QString&)>& cerca) {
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
    stato::esiti.RecNazione = cerca(t);
    return stato::esiti.RecNazione.CodiceISO.trimmed().isEmpty();
}

}  // namespace

bool VerificaNazioneCampo(const QString& testo, bool obbligatorio, int modo, bool* annullata) {
    if (annullata) *annullata = false;
    return nazioneCercata(testo, obbligatorio, modo,
                          [modo, annullata](QString& t) { return CercaNazioneConRiprova(t, modo, annullata); });
}

bool VerificaValutaCampo(const QString& testo, bool obbligatorio, bool* annullata) {
    if (annullata) *annullata = false;
    return nazioneCercata(testo, obbligatorio, 1, [annullata](QString& t) { return CercaValutaConRiprova(t, annullata); });
}

// ---- Box 8: the consignee --------------------------------------------------------------

Finding ControllaDestinatario(ContestoTestata& c, int f) {
    auto& t = stato::modello.RecTestata;
    if (stato::modifica.ControlloCampoSingolo && c.campi.testo(f) == stato::modifica.TestoInEntrata && c.stato.DestinatarioDigitato)
        return {};
    if (t.Bol08DestinatarioPiva.trimmed() == c.campi.testo(CT::DestinatarioPiva).trimmed() &&
        t.Bol08Destinatario[0].trimmed() == c.campi.testo(CT::Destinatario1).trimmed())
        return {};
    c.stato.CampoInVerifica = int16_t(f);
    t.BolSpKdest = 0;
    const QString testo = c.campi.testo(f).trimmed();
    // Codes of the co-holder pop-ups pass without a search.
    if (f == CT::DestinatarioPiva && (testo.isEmpty() || QStringList{"0", "7", "8", "9"}.contains(testo))) return {};
    if (f == CT::Destinatario1 && testo.isEmpty()) return Finding::at(CT::Destinatario1);
    c.stato.TipoAnagrafica = CT::DestinatarioPiva;
    c.stato.SaltaProssimoFuoco = true;
    const LetturaPresenza trovati = f == CT::DestinatarioPiva ? CercaClientePivaCf(c.campi.testo(CT::DestinatarioPiva))
                                                              : CercaClienteAcronimo(c.campi.testo(CT::Destinatario1));
    // A registry that could not be read says nothing about the consignee typed.
    if (trovati.nonLetta()) return Finding::reportedAt(f);
    if (trovati.assente()) return Finding::ask(RichiestaTestata::ClienteInesistente, f);
    ClienteInRiquadro(c.campi, c.stato, 1);
    return {};
}

int ClienteInRiquadro(CampiTestata& campi, StatoControlliTestata& s, int modo) {
    const auto& cl = stato::esiti.ClienteCorrente;
    if (cl.CliCodice == 0) return 0;
    QString identificativo = cl.CliCodiceFiscale;
    if ((cl.CliCodiceFiscale.vuoto() || modo == 1) && !cl.CliPartitaIva.vuoto()) identificativo = cl.CliPartitaIva;
    const int tipo = s.TipoAnagrafica == CT::SpeditorePiva ? CT::SpeditorePiva : CT::DestinatarioPiva;
    auto& t = stato::modello.RecTestata;
    if (tipo == CT::SpeditorePiva) {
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
    if (!cl.CliProvincia.vuoto() && tipo == CT::DestinatarioPiva)
        campi.imposta(CT::ProvinciaDestinazione, cl.CliProvincia.trimmed());
    return k;
}

// ---- Countries ---------------------------------------------------------------------------

Finding ControllaPaeseSpedizione(ContestoTestata& c, int) {
    if (const Finding paese = nazione(c, CT::NazioneMezzoPartenza, 1); paese.wrong()) return paese;
    c.campi.imposta(CT::NazioneMezzoPartenza, stato::esiti.RecNazione.CodiceISO);
    if (vuoto(c.campi.testo(CT::NazioneMezzoFrontiera)))
        c.campi.imposta(CT::NazioneMezzoFrontiera, stato::esiti.RecNazione.CodiceISO);
    return {};
}

Finding ControllaCodicePaese(ContestoTestata& c, int f) {
    if (const Finding paese = nazione(c, f, 1); paese.wrong()) return paese;
    c.campi.imposta(f, stato::esiti.RecNazione.CodiceISO);
    return {};
}

Finding ControllaPaeseProvenienza(ContestoTestata& c, int f) {
    if (const Finding paese = nazione(c, f, f == CT::PaeseSpedizione ? 2 : 1); paese.wrong()) return paese;
    c.campi.imposta(CT::PaeseSpedizione, stato::esiti.RecNazione.Descrizione);
    c.campi.imposta(CT::CodicePaeseSpedizione, stato::esiti.RecNazione.CodiceISO);
    if (f == CT::CodicePaeseSpedizione) {
        if (vuoto(c.campi.testo(CT::NazioneMezzoPartenza)))
            c.campi.imposta(CT::NazioneMezzoPartenza, c.campi.testo(CT::CodicePaeseSpedizione));
        if (vuoto(c.campi.testo(CT::NazioneMezzoFrontiera)))
            c.campi.imposta(CT::NazioneMezzoFrontiera, c.campi.testo(CT::CodicePaeseSpedizione));
    }
    return {};
}

Finding ControllaPaeseDestinazione(ContestoTestata& c, int) {
    c.stato.CampoInVerifica = CT::CodicePaeseDestinazione;
    if (!stato::modifica.ControlloCampoSingolo)
        stato::modifica.TestoInEntrata = c.campi.testo(CT::CodicePaeseDestinazione);
    if (const Finding paese = nazione(c, CT::CodicePaeseDestinazione, 1); paese.wrong()) return paese;
    c.campi.imposta(CT::CodicePaeseDestinazione, stato::esiti.RecNazione.CodiceISO);
    if (c.campi.testo(CT::CodicePaeseDestinazione).trimmed() != stato::modifica.TestoInEntrata ||
        vuoto(c.campi.testo(CT::PaeseDestinazione)))
        c.campi.imposta(CT::PaeseDestinazione, stato::esiti.RecNazione.Descrizione);
    return {};
}

Finding ControllaNomePaeseDestinazione(ContestoTestata& c, int) {
    if (const Finding paese = nazione(c, CT::PaeseDestinazione, 2); paese.wrong()) return paese;
    c.campi.imposta(CT::PaeseDestinazione, stato::esiti.RecNazione.Descrizione);
    c.campi.imposta(CT::CodicePaeseDestinazione, stato::esiti.RecNazione.CodiceISO);
    return {};
}

Finding ControllaProvinciaDestinazione(ContestoTestata& c, int) {
    c.stato.CampoInVerifica = CT::ProvinciaDestinazione;
    if (vuoto(c.campi.testo(CT::ProvinciaDestinazione))) {
        // The consignee that could not be read gives no province, nor "none".
        if (LeggiClienteCodice(stato::modello.RecTestata.BolSpKdest).nonLetta())
            return Finding::reportedAt(CT::ProvinciaDestinazione);
        c.campi.imposta(CT::ProvinciaDestinazione, stato::esiti.ClienteCorrente.CliProvincia.trimmed());
    }
    if (c.campi.testo(CT::CodicePaeseDestinazione).trimmed() == stato::impostazioni.NazioneNazionale)
        return tabella("PROVINCIE", c.campi.testo(CT::ProvinciaDestinazione), false, CT::ProvinciaDestinazione);
    // A foreign destination has no province.
    return vuoto(c.campi.testo(CT::ProvinciaDestinazione)) ? Finding() : Finding::at(CT::ProvinciaDestinazione, 93);
}

Finding ControllaPaeseOrigine(ContestoTestata& c, int) {
    const QString testo = c.campi.testo(CT::PaeseOrigine);
    if (testo.trimmed() == QLatin1String("CEE")) return {};
    c.stato.CampoInVerifica = CT::PaeseOrigine;
    if (testo.contains(QLatin1String("DIVERSE"))) {
        stato::modello.OrigineComune.clear();
        return {};
    }
    if (const Finding paese = nazione(c, CT::PaeseOrigine, 2); paese.wrong()) return paese;
    const QString iso = stato::esiti.RecNazione.CodiceISO.trimmed();
    if (iso != stato::modello.OrigineComune.trimmed()) {
        stato::modello.OrigineComune = iso;
        if (stato::modello.StatoModello == 2) c.stato.OrigineDaScrivere = true;
        stato::modello.RecTestata.Bol16POrigine = stato::esiti.RecNazione.Descrizione.trimmed();
    }
    c.campi.imposta(CT::PaeseOrigine, stato::esiti.RecNazione.Descrizione.trimmed());
    return {};
}

Finding ControllaMoneta(ContestoTestata& c, int) {
    if (vuoto(c.campi.testo(CT::MonetaFatturato))) return {};
    bool annullata = false;
    const bool mancante = VerificaValutaCampo(c.campi.testo(CT::MonetaFatturato), true, &annullata);
    if (annullata) return Finding::reportedAt(CT::MonetaFatturato);
    if (mancante) return Finding::at(CT::MonetaFatturato);
    c.campi.imposta(CT::MonetaFatturato, stato::esiti.RecNazione.ValutaCod);
    return {};
}

// ---- Transport, offices, declaration -------------------------------------------------

Finding ControllaContenitore(ContestoTestata& c, int) {
    if (vuoto(c.campi.testo(CT::Contenitori))) c.campi.imposta(CT::Contenitori, QStringLiteral("0"));
    const QString k = c.campi.testo(CT::Contenitori).trimmed();
    return k == QLatin1String("0") || k == QLatin1String("1") ? Finding() : Finding::at(CT::Contenitori);
}

Finding ControllaModoFrontiera(ContestoTestata& c, int) {
    const QString testo = c.campi.testo(CT::ModoFrontiera);
    c.stato.Tipo18.clear();
    if (vuoto(testo)) return {};
    c.stato.CampoInVerifica = CT::ModoFrontiera;
    // A mode or an office that could not be read gives no kind (stored with
    // the header) and no refusal: the field goes back to the operator.
    const Lettura<QString> tipo = LetturaConRiprova([&] { return TipoMezzo(testo); });
    if (tipo.nonLetta()) return Finding::reportedAt(CT::ModoFrontiera);
    const Lettura<QString> mezzi =
        LetturaConRiprova([&] { return MezziUfficioUscita(c.campi.testo(CT::UfficioUscita).trimmed()); });
    if (mezzi.nonLetta()) return Finding::reportedAt(CT::ModoFrontiera);
    c.stato.Tipo18 = tipo.oppure(QString());
    const QString ammessi = mezzi.oppure(QString()).trimmed();
    if (!ammessi.isEmpty() && !ammessi.contains(testo.trimmed())) return Finding::at(CT::ModoFrontiera, 92);
    return {};
}

Finding ControllaModoInterno(ContestoTestata& c, int) {
    const QString testo = c.campi.testo(CT::ModoInterno);
    if (vuoto(testo)) return {};
    return tabella("TIPIMEZZO", testo, true, CT::ModoInterno);
}

Finding ControllaUfficioUscita(ContestoTestata& c, int) {
    auto& t = stato::modello.RecTestata;
    const QString testo = c.campi.testo(CT::UfficioUscita);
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
    c.stato.CampoInVerifica = CT::UfficioUscita;
    stato::ricerca.CodiceRicerca = testo.trimmed();
    UfficiUscita uffici;
    bool annullata = false;
    // A read that breaks off is asked about as a table that would not open,
    // never taken for no office (which would offer it for insertion).
    if (!RipetiSeRiprova(
            [&] { uffici = RiprovaRicerca([&](ErroreDati& e) { return CercaUfficioUscita(testo.trimmed(), e); }, &annullata); },
            [](const vk::db::DbError& e) { return RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA UFFICIUSCITA"), e); }))
        annullata = true;
    // Offices not looked up are not missing: the model keeps the office it has.
    if (annullata) {
        ChiudiTabDoganale();
        return Finding::reportedAt(CT::UfficioUscita);
    }
    // Only the one office beginning with the text is taken.
    ufficioNellaTestata(uffici.primo, uffici.trovati == 1);
    if (uffici.trovati == 1) return ufficioLetto(c);
    if (uffici.trovati == 0) {
        // None begins with the text: 96 offers the office for insertion.
        ChiudiTabDoganale();
        return Finding::at(CT::UfficioUscita, 96);
    }
    c.stato.CampoCorrente = CT::UfficioUscita;
    stato::ricerca.SaltaAttivazione = true;
    return Finding::ask(RichiestaTestata::ScegliUfficio, CT::UfficioUscita, testo.trimmed());
}

void LeggiUfficioTestata(const QString& codice) {
    ufficioNellaTestata(RiprovaRicerca([&](ErroreDati& e) { return LeggiUfficioUscita(codice, e); }), true);
}

Finding UfficioScelto(ContestoTestata& c, const QString& codice) {
    LeggiUfficioTestata(codice);
    return ufficioLetto(c);
}

Finding ControllaUfficioDogana(ContestoTestata& c, int) {
    EsitoTabella dogana;
    const Finding trovato = tabella("DOGANE", c.campi.testo(CT::SezioneDoganale), false, CT::SezioneDoganale, &dogana);
    if (trovato.wrong()) return trovato;
    c.campi.imposta(CT::DescrizioneA1, dogana.descrizione);
    return {};
}

Finding ControllaTipoDichiarazione(ContestoTestata& c, int) {
    const QString testo = c.campi.testo(CT::Formulario);
    // A blank first part is no declaration kind to test.
    if (vuoto(testo)) return {};
    EsitoTabella dichiarazione;
    const Finding trovato = tabella("DICHIARAZIONI", testo, false, CT::Formulario, &dichiarazione);
    if (trovato.wrong()) return trovato;
    const QString tipo = dichiarazione.tipo;
    if (tipo != QLatin1String("T") && tipo != stato::impostazioni.TipoFlusso) return Finding::at(CT::Formulario);
    return {};
}

Finding ControllaGenereDichiarazione(ContestoTestata& c, int) {
    const QString k = c.campi.testo(CT::Dichiarazione).trimmed();
    return k == QLatin1String("A") || k == QLatin1String("D") || k == QLatin1String("Z")
               ? Finding()
               : Finding::at(CT::Dichiarazione);
}

Finding ControllaTipoTransito(ContestoTestata& c, int) {
    return tabella("TIPITRANSITO", c.campi.testo(CT::Transito), false, CT::Transito);
}

bool TroppiArticoli(const CampiTestata& campi) {
    return std::nearbyint(NullNumero(campi.testo(CT::Articoli))) > kMassimoArticoli;
}

Finding ControllaNumeroArticoli(ContestoTestata& c, int) {
    const double articoli = std::nearbyint(NullNumero(c.campi.testo(CT::Articoli)));
    return articoli >= 1 && articoli <= kMassimoArticoli ? Finding() : Finding::at(CT::Articoli);
}

Finding ControllaCampoVuoto(ContestoTestata& c, int f) { return vuoto(c.campi.testo(f)) ? Finding() : Finding::at(f); }

Finding ControllaNaturaTransazione(ContestoTestata& c, int) {
    const QString testo = c.campi.testo(CT::NaturaTransazione);
    return vuoto(testo) ? Finding() : tabella("TRANSAZIONI", testo, false, CT::NaturaTransazione);
}

Finding ControllaAeroporto(ContestoTestata& c, int f) {
    const QString testo = c.campi.testo(f);
    return vuoto(testo) ? Finding() : tabella("AEROPORTI", testo, false, f);
}

// ---- Box 20: the delivery term and its state --------------------------------------------

namespace {

// A stored article of the model holds an invoice value, which only a
// delivery term brings into its bases. Rows that cannot be read show no
// value: a term is not asked for on their account.
bool articoliValorizzati() {
    for (const RigaTotaliArticolo& r : LeggiRigheArticoli(stato::modello.RifModello).value_or(std::vector<RigaTotaliArticolo>{}))
        if (r.ImportoFattura != 0) return true;
    return false;
}

}  // namespace

Finding ControllaResa(ContestoTestata& c, int f) {
    // A blank term passes, but for CONFERMA on a model whose articles hold an
    // invoice value: without a term their duty and VAT bases would be 0.
    if (vuoto(c.campi.testo(f)))
        return f == CT::ResaCodice && !stato::modifica.ControlloCampoSingolo && articoliValorizzati() ? Finding::at(f) : Finding();
    auto& resa = stato::esiti.RecResa;
    c.stato.CampoInVerifica = int16_t(f);
    if (f == CT::ResaCodice) resa.STATO.clear();
    EsitoTabella riga;
    const Finding trovato = tabella("RESE", c.campi.testo(CT::ResaCodice), true, f, &riga);
    if (trovato.wrong()) return trovato;
    resa.PrendiRiga(riga.resa);
    if (f == CT::ResaCodice && resa.STATO.size() == 1) c.campi.imposta(CT::ResaStato, resa.STATO);
    if (f == CT::ResaStato && !resa.STATO.contains(c.campi.testo(CT::ResaStato).trimmed()))
        return Finding::at(CT::ResaStato);
    const double scelto = NullNumero(c.campi.testo(CT::ResaStato));
    resa.StatoResaScelto = (scelto >= 1 && scelto <= 3) ? uint8_t(scelto - 1) : 0;
    return Finding::ask(RichiestaTestata::ColonneNolo, f, resa.NOLI[resa.StatoResaScelto]);
}

// ---- Box 48 and 49: the debit account, the operation type, the warehouse ------------

Finding ControllaCampoContoDebito(ContestoTestata& c, int) {
    c.stato.CampoInVerifica = CT::ContoDebito;
    const QString testo = c.campi.testo(CT::ContoDebito);
    if (vuoto(testo)) {
        const int16_t esito = ControllaContoDebito(QString());
        return esito == 0 ? Finding() : Finding::at(esito);
    }
    return Finding::ask(RichiestaTestata::CercaContoDebito, CT::ContoDebito, testo.trimmed());
}

Finding ContoDebitoScelto(ContestoTestata& c, const QString& codice) {
    c.campi.imposta(CT::ContoDebito, codice);
    const int16_t esito = ControllaContoDebito(codice);
    // Not read: its box has said why; no code of the account's stands.
    if (esito == kContoNonLetto) return Finding::reportedAt(CT::ContoDebito);
    // The account's own codes (94 expired, 95 ...) stand for the field.
    return esito == 0 ? Finding() : Finding::at(esito);
}

Finding ControllaTipoOperazione(ContestoTestata& c, int) {
    auto& t = stato::modello.RecTestata;
    c.stato.CampoInVerifica = CT::TipoOperazione;
    const QString testo = c.campi.testo(CT::TipoOperazione);
    const QString tipo = testo.isEmpty() ? stato::impostazioni.Spazio : testo;
    // Types not read when the form loaded are read now; still not read, no
    // type is called wrong.
    if (!c.stato.TipiOperazioneLetti) {
        const Lettura<std::array<QString, 10>> tipi = LetturaConRiprova([] { return LeggiTipiOperazione(); });
        if (tipi.nonLetta()) return Finding::reportedAt(CT::TipoOperazione);
        c.stato.TipiOperazione = tipi.valore();
        c.stato.TipiOperazioneLetti = true;
    }
    bool trovato = false;
    for (const QString& codice : c.stato.TipiOperazione) trovato = trovato || codice == tipo;
    if (!trovato) return Finding::at(CT::TipoOperazione);
    const bool cambiato = tipo != t.BolDFS.testo();
    if (cambiato) t.BolDFS = tipo;
    const bool semplificata = t.BolDFS == QStringLiteral("S");
    // Type S goes with box 1 of kind Z, and only with it.
    if ((c.campi.testo(CT::Dichiarazione).trimmed() == QLatin1String("Z")) != semplificata)
        return Finding::at(CT::TipoOperazione);
    c.stato.ProceduraSemplificata = semplificata;
    if (semplificata && (vuoto(t.BolSeriePS) || cambiato)) {
        c.stato.CampoInVerifica = CT::Segnaposto;
        return Finding::ask(RichiestaTestata::ProceduraSemplificata, CT::TipoOperazione);
    }
    return {};
}

Finding ControllaCampoDeposito(ContestoTestata& c, int) {
    c.stato.CampoInVerifica = CT::Deposito;
    const QString testo = c.campi.testo(CT::Deposito);
    const std::optional<bool> deposito = ControllaDeposito(testo.trimmed(), c.campi.testo(CT::Dichiarazione));
    // Not read: its box has said why, and the warehouse is not called missing.
    if (!deposito) return Finding::reportedAt(CT::Deposito);
    if (!*deposito) return Finding::at(CT::Deposito);
    if (vuoto(testo)) {
        for (int k = CT::MagazzinoGiorno; k <= CT::MagazzinoAnno; ++k) c.campi.imposta(k, QString());
        c.minimoScadenza = 0;
    } else {
        c.minimoScadenza = 1;
    }
    return {};
}

Finding ControllaGiornoMese(ContestoTestata& c, int f) {
    const double valore = std::nearbyint(NullNumero(c.campi.testo(f)));
    return valore <= (f == CT::ScadenzaGiorno ? 31 : 12) && valore >= c.minimoScadenza ? Finding() : Finding::at(f);
}

Finding ControllaDataScadenza(ContestoTestata& c, int) {
    const QString data = c.campi.testo(CT::ScadenzaGiorno).trimmed() + QLatin1Char('/') +
                         c.campi.testo(CT::ScadenzaMese).trimmed() + QLatin1Char('/') +
                         c.campi.testo(CT::ScadenzaAnno).trimmed();
    if (data == QLatin1String("//")) return {};
    return LeggiTestoData(data).has_value() ? Finding() : Finding::at(CT::ScadenzaAnno);
}

// ---- Masses and freight -----------------------------------------------------------------

Finding ControllaMassaLorda(ContestoTestata& c, int) {
    c.campi.imposta(CT::MassaLorda, c.lordo > 0 ? FormattaDecimali(c.lordo) : stato::impostazioni.Spazio);
    return {};
}

Finding ControllaMassaNetta(ContestoTestata& c, int) {
    if (c.netto <= 0) {
        c.campi.imposta(CT::MassaNetta, stato::impostazioni.Spazio);
        return {};
    }
    if (c.netto > c.lordo) return Finding::at(CT::MassaNetta);
    c.campi.imposta(CT::MassaNetta, FormattaDecimali(c.netto));
    return {};
}

Finding ControllaMonetaNolo(ContestoTestata& c, int f) {
    const QString s = c.campi.testo(f).trimmed();
    // Blank: the total's currency is the euro, the others take the total's.
    if (s.isEmpty())
        c.campi.imposta(f, f == CT::MonetaNoloTotale ? stato::impostazioni.NazioneComunitaria
                                                     : c.campi.testo(CT::MonetaNoloTotale));
    QString moneta = c.campi.testo(f);
    CambioValuta cambio;
    bool annullata = false;
    // A read that breaks off is asked about, never taken for a currency without a rate.
    if (!RipetiSeRiprova([&] { cambio = CambioValutaConRiprova(moneta, stato::modello.DataAccettazioneScelta, &annullata); },
                         [](const vk::db::DbError& e) {
                             return RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA CAMBI DOGANALI"), e);
                         }))
        annullata = true;
    // The rates not read: the currency is not known to lack one.
    if (annullata) {
        c.campi.imposta(f, s);
        return Finding::reportedAt(f);
    }
    if (cambio.cambio == 0) {
        c.campi.imposta(f, s);
        return Finding::at(f);
    }
    const QString valuta = cambio.valuta;
    if (valuta.trimmed().isEmpty()) return Finding::stop();
    c.campi.imposta(f, valuta);
    if (f == CT::MonetaNoloTotale)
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
        if (moneta != CT::MonetaNoloTotale) c.campi.imposta(moneta, stato::impostazioni.Spazio);
    }
    return {};
}
