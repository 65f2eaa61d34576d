#include "editor/header/controlli_testata.h"

#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "common/null_values.h"
#include "common/number_text.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/ricerca_clienti.h"
#include "data/stato_dati.h"
#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "data/ricerca_testata.h"
#include "data/tabelle_condivise.h"
#include "data/stato_dati.h"
#include "editor/header/conti_depositi.h"
#include "editor/header/striscia_noli.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"

#include <cmath>

namespace {

// The fields in the order the checks run.
constexpr int kOrdine[] = {7,  8,  18, 19, 21, 22, 23, 26, 28, 33, 34, 35, 39, 45, 46, 49, 50, 51, 52, 53, 54, 55,
                           56, 58, 59, 62, 66, 67, 68, 69, 70, 71, 75, 76, 77, 78, 80, 81, 82, 83, 84, 85, 86, 87};

bool vuoto(const QString& t) { return t.trimmed().isEmpty(); }

}  // namespace

ControlliTestata::ControlliTestata(CampiTestata& campi, StatoControlliTestata& stato, DialoghiControlli dialoghi)
    : campi_(campi), s_(stato), d_(std::move(dialoghi)) {
    if (!d_.chiedi)
        d_.chiedi = [](const QString& testo, int flags, const QString& titolo) { return vk::MsgBox(testo, flags, titolo); };
    if (!d_.forza)
        d_.forza = [](int16_t, const QString& titolo, const QString& testo) {
            return vk::MsgBox(testo, vk::vbYesNo | vk::vbCritical | vk::vbDefaultButton1, titolo) == vk::vbYes;
        };
}

bool ControlliTestata::fallisce(int16_t campo, int16_t codice) {
    s_.CampoInVerifica = campo;
    s_.CodiceErrore = codice;
    return false;
}

bool ControlliTestata::VerificaNazioneCampo(const QString& testo, bool obbligatorio, int modo) {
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

bool ControlliTestata::nazione(int campo, bool obbligatorio, int modo) {
    return !VerificaNazioneCampo(campi_.testo(campo), obbligatorio, modo);
}

bool ControlliTestata::tabella(const char* nome, const QString& codice, bool obbligatorio) {
    stato::ricerca.TabellaCorrente = QLatin1String(nome);
    stato::ricerca.CodiceRicerca = codice;
    try {
        return !VerificaCodiceTabella(obbligatorio ? 1 : 0);
    } catch (const vk::db::DbError&) {
        ChiudiTabDoganale();
        return false;
    }
}

EsitoControllo ControlliTestata::Controlla(int n) {
    s_.CodiceErrore = 0;
    s_.CampoInVerifica = 0;
    if (n <= 0) return {};
    n_ = n;
    inizio_ = n < 100 ? 100 : n - 100;
    fine_ = false;
    minimoScadenza_ = 0;
    lordo_ = NullNumero(campi_.testo(75));
    netto_ = NullNumero(campi_.testo(76));
    for (int f : kOrdine) {
        if (!seleziona(f)) continue;
        if (!controllaCampo(f)) break;
        s_.CampoInVerifica = 0;
        if (fine_) break;
    }
    EsitoControllo esito{s_.CampoInVerifica, s_.CodiceErrore, QString()};
    if (esito.errore()) esito.messaggio = TestoErrore(esito.errore());
    return esito;
}

bool ControlliTestata::controllaCampo(int f) {
    auto& t = stato::modello.RecTestata;
    const QString testo = campi_.testo(f);
    switch (f) {
    case 7:
    case 8:
        return riquadro8(f);
    case 18:
        if (!nazione(18, false, 1)) return fallisce(18);
        campi_.imposta(18, stato::esiti.RecNazione.CodiceISO);
        if (vuoto(campi_.testo(21))) campi_.imposta(21, stato::esiti.RecNazione.CodiceISO);
        return true;
    case 19:
        if (vuoto(testo)) campi_.imposta(19, QStringLiteral("0"));
        if (campi_.testo(19).trimmed() != QLatin1String("0") && campi_.testo(19).trimmed() != QLatin1String("1"))
            return fallisce(19);
        return true;
    case 21:
        if (!nazione(21, false, 1)) return fallisce(21);
        campi_.imposta(21, stato::esiti.RecNazione.CodiceISO);
        return true;
    case 22: {
        s_.Tipo18.clear();
        if (vuoto(testo)) return true;
        s_.CampoInVerifica = 22;
        s_.Tipo18 = TipoMezzo(testo);
        const QString mezzi = MezziUfficioUscita(campi_.testo(26).trimmed()).trimmed();
        if (!mezzi.isEmpty() && !mezzi.contains(testo.trimmed())) return fallisce(22, 92);
        return true;
    }
    case 23:
        if (vuoto(testo)) return true;
        return tabella("TIPIMEZZO", testo, true) || fallisce(23);
    case 26: {
        if (vuoto(testo)) {
            t.MezziUfficioUscita = QString();
            s_.Riq29 = stato::impostazioni.Spazio;
            return true;
        }
        // The office already stored: its name is shown again, since an office
        // just added through its form has set the record but not the label.
        if (testo.trimmed() == t.BolRiq29C.trimmed()) {
            s_.Riq29 = t.Bol29UfficioUscita;
            return true;
        }
        s_.CampoInVerifica = 26;
        stato::ricerca.CodiceRicerca = testo.trimmed();
        try {
            CercaUfficioUscita(stato::ricerca.CodiceRicerca);
        } catch (const vk::db::DbError&) {
            stato::esiti.EsitoRicerca.CodiceTrovato.clear();
        }
        if (vuoto(stato::esiti.EsitoRicerca.CodiceTrovato)) {
            if (stato::esiti.UfficiTrovati == 0) {
                ChiudiTabDoganale();
                return fallisce(26, 96);
            }
            s_.CampoCorrente = 26;
            stato::ricerca.SaltaAttivazione = true;
            stato::ricerca.CodiceRicerca = d_.scegliUfficio ? d_.scegliUfficio(testo.trimmed()) : QString();
            LeggiUfficioUscita(stato::ricerca.CodiceRicerca);
        }
        ChiudiTabDoganale();
        s_.Riq29 = t.Bol29UfficioUscita;
        campi_.imposta(26, t.BolRiq29C);
        if (!t.MezziUfficioUscita.vuoto() && !t.MezziUfficioUscita.testo().contains(campi_.testo(22).trimmed()))
            return fallisce(26, 92);
        return true;
    }
    case 28:
        if (!tabella("DOGANE", testo, false)) return fallisce(28);
        campi_.imposta(29, stato::esiti.EsitoRicerca.DescrizioneTrovata);
        return true;
    case 33:
        // A blank first part is no declaration kind to test.
        if (vuoto(testo)) return true;
        if (!tabella("DICHIARAZIONI", testo, false)) return fallisce(33);
        if (stato::esiti.EsitoRicerca.TipoTrovato != QLatin1String("T") && stato::esiti.EsitoRicerca.TipoTrovato != stato::impostazioni.TipoFlusso) return fallisce(33);
        return true;
    case 34: {
        const QString k = testo.trimmed();
        return k == QLatin1String("A") || k == QLatin1String("D") || k == QLatin1String("Z") || fallisce(34);
    }
    case 35:
        return tabella("TIPITRANSITO", testo, false) || fallisce(35);
    case 39: {
        const double articoli = std::nearbyint(NullNumero(testo));
        return (articoli >= 1 && articoli <= 40) || fallisce(39);
    }
    case 45:
    case 46:
        if (!nazione(f, false, 1)) return fallisce(int16_t(f));
        campi_.imposta(f, stato::esiti.RecNazione.CodiceISO);
        return true;
    case 49:
    case 50:
        if (!nazione(f, false, f == 49 ? 2 : 1)) return fallisce(int16_t(f));
        campi_.imposta(49, stato::esiti.RecNazione.Descrizione);
        campi_.imposta(50, stato::esiti.RecNazione.CodiceISO);
        if (f == 50) {
            if (vuoto(campi_.testo(18))) campi_.imposta(18, campi_.testo(50));
            if (vuoto(campi_.testo(21))) campi_.imposta(21, campi_.testo(50));
        }
        return true;
    case 51:
        return vuoto(testo) || fallisce(51);
    case 52:
        s_.CampoInVerifica = 52;
        if (!stato::modifica.ControlloCampoSingolo) stato::modifica.TestoInEntrata = testo;
        if (!nazione(52, false, 1)) return fallisce(52);
        campi_.imposta(52, stato::esiti.RecNazione.CodiceISO);
        if (campi_.testo(52).trimmed() != stato::modifica.TestoInEntrata || vuoto(campi_.testo(55)))
            campi_.imposta(55, stato::esiti.RecNazione.Descrizione);
        return true;
    case 53:
        s_.CampoInVerifica = 53;
        if (vuoto(testo)) {
            LeggiClienteCodice(t.BolSpKdest);
            campi_.imposta(53, stato::esiti.ClienteCorrente.CliProvincia.trimmed());
        }
        if (campi_.testo(52).trimmed() == stato::impostazioni.NazioneNazionale)
            return tabella("PROVINCIE", campi_.testo(53), false) || fallisce(53);
        return vuoto(campi_.testo(53)) || fallisce(53, 93);
    case 54: {
        if (testo.trimmed() == QLatin1String("CEE")) return true;
        s_.CampoInVerifica = 54;
        if (testo.contains(QLatin1String("DIVERSE"))) {
            stato::modello.OrigineComune.clear();
            return true;
        }
        if (!nazione(54, false, 2)) return fallisce(54);
        const QString iso = stato::esiti.RecNazione.CodiceISO.trimmed();
        if (iso != stato::modello.OrigineComune.trimmed()) {
            stato::modello.OrigineComune = iso;
            if (stato::modello.StatoModello == 2) s_.OrigineDaScrivere = true;
            t.Bol16POrigine = stato::esiti.RecNazione.Descrizione.trimmed();
        }
        campi_.imposta(54, stato::esiti.RecNazione.Descrizione.trimmed());
        return true;
    }
    case 55:
        if (!nazione(55, false, 2)) return fallisce(55);
        campi_.imposta(55, stato::esiti.RecNazione.Descrizione);
        campi_.imposta(52, stato::esiti.RecNazione.CodiceISO);
        return true;
    case 56:
    case 58:
        return vuoto(testo) || resa(f);
    case 59:
        if (vuoto(testo)) return true;
        if (!nazione(59, true, 1)) return fallisce(59);
        campi_.imposta(59, stato::esiti.RecNazione.ValutaCod);
        return true;
    case 62:
        return vuoto(testo) || tabella("TRANSAZIONI", testo, false) || fallisce(62);
    case 66: {
        s_.CampoInVerifica = 66;
        QString scelto;
        if (!vuoto(testo)) {
            scelto = d_.cercaContoDebito ? d_.cercaContoDebito(testo.trimmed()) : testo.trimmed();
            campi_.imposta(66, scelto);
        }
        const int16_t esito = ControllaContoDebito(scelto);
        return esito == 0 || fallisce(esito);
    }
    case 67: {
        s_.CampoInVerifica = 67;
        const QString tipo = testo.isEmpty() ? stato::impostazioni.Spazio : testo;
        bool trovato = false;
        for (const QString& codice : s_.TipiOperazione) trovato = trovato || codice == tipo;
        if (!trovato) return fallisce(67);
        const bool cambiato = tipo != t.BolDFS.testo();
        if (cambiato) t.BolDFS = tipo;
        const bool semplificata = t.BolDFS == QStringLiteral("S");
        if ((campi_.testo(34).trimmed() == QLatin1String("Z")) != semplificata) return fallisce(67);
        s_.ProceduraSemplificata = semplificata;
        if (semplificata && (vuoto(t.BolSeriePS) || cambiato)) {
            s_.CampoInVerifica = 0;
            if (d_.proceduraSemplificata) d_.proceduraSemplificata();
            fine_ = true;
        }
        return true;
    }
    case 68:
        s_.CampoInVerifica = 68;
        if (!ControllaDeposito(testo.trimmed(), campi_.testo(34))) return fallisce(68);
        if (vuoto(testo)) {
            for (int c = 72; c <= 74; ++c) campi_.imposta(c, QString());
            minimoScadenza_ = 0;
        } else {
            minimoScadenza_ = 1;
        }
        return true;
    case 69:
    case 70: {
        const double valore = std::nearbyint(NullNumero(testo));
        return (valore <= (f == 69 ? 31 : 12) && valore >= minimoScadenza_) || fallisce(int16_t(f));
    }
    case 71: {
        const QString data = campi_.testo(69).trimmed() + QLatin1Char('/') + campi_.testo(70).trimmed() +
                             QLatin1Char('/') + campi_.testo(71).trimmed();
        if (data == QLatin1String("//")) return true;
        return LeggiTestoData(data).has_value() || fallisce(71);
    }
    case 75:
        campi_.imposta(75, lordo_ > 0 ? FormattaDecimali(lordo_) : stato::impostazioni.Spazio);
        return true;
    case 76:
        if (netto_ <= 0) {
            campi_.imposta(76, stato::impostazioni.Spazio);
            return true;
        }
        if (netto_ > lordo_) return fallisce(76);
        campi_.imposta(76, FormattaDecimali(netto_));
        return true;
    case 77:
    case 78:
        return vuoto(testo) || tabella("AEROPORTI", testo, false) || fallisce(int16_t(f));
    default:
        if (f >= 80 && f <= 87) return nolo(f);
        return true;
    }
}

bool ControlliTestata::resa(int f) {
    s_.CampoInVerifica = int16_t(f);
    if (f == 56) stato::esiti.RecResa.STATO.clear();
    if (!tabella("RESE", campi_.testo(56), true)) return fallisce(int16_t(f));
    if (f == 56 && stato::esiti.RecResa.STATO.size() == 1) campi_.imposta(58, stato::esiti.RecResa.STATO);
    if (f == 58 && !stato::esiti.RecResa.STATO.contains(campi_.testo(58).trimmed())) return fallisce(58);
    const double stato = NullNumero(campi_.testo(58));
    stato::esiti.RecResa.StatoResaScelto = (stato >= 1 && stato <= 3) ? uint8_t(stato - 1) : 0;
    const QString schema = stato::esiti.RecResa.NOLI[stato::esiti.RecResa.StatoResaScelto];
    if (d_.colonneNolo)
        d_.colonneNolo(schema);
    else
        MostraColonneNolo(campi_, schema);
    return true;
}

bool ControlliTestata::nolo(int f) {
    if (f % 2 == 0) {  // a currency
        const QString s = campi_.testo(f).trimmed();
        if (s.isEmpty()) campi_.imposta(f, f == 80 ? stato::impostazioni.NazioneComunitaria : campi_.testo(80));
        QString moneta = campi_.testo(f);
        double cambio = 0;
        try {
            cambio = CambioDoganale(moneta);
        } catch (const vk::db::DbError&) {
            cambio = 0;
        }
        if (cambio == 0) {
            campi_.imposta(f, s);
            return fallisce(int16_t(f));
        }
        const QString valuta = stato::esiti.RecNazione.ValutaCod;
        if (valuta.trimmed().isEmpty()) {
            fine_ = true;
            return true;
        }
        campi_.imposta(f, valuta);
        if (f == 80)
            for (int c : kCampoMonetaNolo)
                if (campi_.visibile(c)) campi_.imposta(c, valuta);
        return true;
    }
    const int moneta = f - 1;
    const double importo = NullNumero(campi_.testo(f));
    if (importo > 0) {
        campi_.imposta(f, FormattaDecimali(importo));
        if (vuoto(campi_.testo(moneta))) campi_.imposta(moneta, stato::impostazioni.NazioneComunitaria);
    } else {
        campi_.imposta(f, stato::impostazioni.Spazio);
        if (moneta != 80) campi_.imposta(moneta, stato::impostazioni.Spazio);
    }
    return true;
}

bool ControlliTestata::riquadro8(int f) {
    auto& t = stato::modello.RecTestata;
    if (stato::modifica.ControlloCampoSingolo && campi_.testo(f) == stato::modifica.TestoInEntrata && s_.DestinatarioDigitato) return true;
    if (t.Bol08DestinatarioPiva.trimmed() == campi_.testo(7).trimmed() &&
        t.Bol08Destinatario[0].trimmed() == campi_.testo(8).trimmed())
        return true;
    s_.CampoInVerifica = int16_t(f);
    t.BolSpKdest = 0;
    const QString testo = campi_.testo(f).trimmed();
    if (f == 7 && (testo.isEmpty() || QStringList{"0", "7", "8", "9"}.contains(testo))) return true;
    if (f == 8 && testo.isEmpty()) return fallisce(8);
    s_.TipoAnagrafica = 7;
    s_.SaltaProssimoFuoco = true;
    const bool nessuno = f == 7 ? CercaClientePivaCf(campi_.testo(7)) : CercaClienteAcronimo(campi_.testo(8));
    if (!nessuno) {
        ClienteInRiquadro(1);
        return true;
    }
    const int risposta = d_.chiedi(QStringLiteral("ANAGRAFICA DESTINATARIO INESISTENTE: INSERISCI?"),
                                   vk::vbYesNo | vk::vbDefaultButton2, QStringLiteral("VORKAN  ANAGRAFICA INESISTENTE"));
    if (risposta != vk::vbYes) return true;
    s_.SaltaProssimoFuoco = true;
    if (inserisciClienteMancante(f == 7 ? 1 : 2)) {
        fine_ = true;
        return true;
    }
    return fallisce(int16_t(f));
}

bool ControlliTestata::inserisciClienteMancante(int modo) {
    const int16_t prima = s_.CampoInVerifica;
    const int tipo = s_.TipoAnagrafica;
    stato::esiti.ClienteCorrente.CliCodiceFiscale = campi_.testo(tipo);
    stato::esiti.ClienteCorrente.CliRagsoc = campi_.testo(tipo + 1);
    stato::esiti.ClienteCorrente.CliCodice = 0;
    s_.CampoInVerifica = int16_t(modo);
    if (!d_.inserisciCliente || !d_.inserisciCliente(tipo)) {
        s_.CampoInVerifica = prima;
        return false;
    }
    ClienteInRiquadro(1);
    if (stato::esiti.ClienteCorrente.CliCodice != 0) {
        s_.CampoInVerifica = 0;
        s_.CampoCorrente = int16_t(tipo + 4);
        return true;
    }
    s_.CampoInVerifica = prima;
    return false;
}

int ControlliTestata::ClienteInRiquadro(int modo) {
    const auto& c = stato::esiti.ClienteCorrente;
    if (c.CliCodice == 0) return 0;
    QString identificativo = c.CliCodiceFiscale;
    if ((c.CliCodiceFiscale.vuoto() || modo == 1) && !c.CliPartitaIva.vuoto()) identificativo = c.CliPartitaIva;
    const int tipo = s_.TipoAnagrafica == 1 ? 1 : 7;
    auto& t = stato::modello.RecTestata;
    if (tipo == 1) {
        t.BolSpKmitt = c.CliCodice;
        t.Bol02SpeditorePiva = identificativo;
        t.Bol02Speditore[0] = c.CliRagsoc.trimmed();
    } else {
        t.BolSpKdest = c.CliCodice;
        t.Bol08DestinatarioPiva = identificativo;
        t.Bol08Destinatario[0] = c.CliRagsoc.trimmed();
    }
    int k = tipo;
    campi_.imposta(k, identificativo.trimmed());
    ++k;
    for (const QString& riga : {c.CliRagsoc.trimmed(), c.CliRagsocEstesa.trimmed(), c.CliIndirizzo.trimmed()}) {
        campi_.imposta(k, riga);
        if (!riga.isEmpty()) ++k;
    }
    campi_.imposta(k, RigaLocalita(c));
    s_.CampoCorrente = int16_t(k);
    for (int f = k + 1; f <= tipo + 4; ++f) campi_.imposta(f, stato::impostazioni.Spazio);
    if (!c.CliProvincia.vuoto() && tipo == 7) campi_.imposta(53, c.CliProvincia.trimmed());
    return k;
}

QString ControlliTestata::TestoErrore(int16_t codice) const {
    return TestoErroreTestata(codice, DatiMessaggiTestata{stato::esiti.RecResa.STATO, campi_.testo(34), s_.TipiOperazione});
}

int16_t ControlliTestata::VerificaConForzatura() {
    int prossimo = 100;
    int16_t campoErrato = 0;
    while (prossimo != 0) {
        stato::modifica.ControlloCampoSingolo = false;
        const EsitoControllo esito = Controlla(prossimo);
        stato::modifica.ControlloCampoSingolo = true;
        campoErrato = esito.campo;
        prossimo = 0;
        const int16_t codice = esito.errore();
        if (codice == 0) break;
        if (codice == 96) {
            campoErrato = 26;
            if (d_.chiedi(QStringLiteral("UFFICIO INESISTENTE: INSERISCI?"), vk::vbYesNo | vk::vbDefaultButton2,
                          QStringLiteral("VORKAN  UFFICIO INESISTENTE")) != vk::vbYes)
                break;
            stato::ricerca.CodiceRicerca = campi_.testo(26).trimmed();
            const bool aperta = d_.inserisciUfficio && d_.inserisciUfficio(stato::ricerca.CodiceRicerca);
            LeggiUfficioUscita(stato::ricerca.CodiceRicerca);
            // With the office form open the pass starts again from field 1.
            if (aperta) campoErrato = 0;
            prossimo = campoErrato + 101;
            continue;
        }
        stato::messaggi.TestoMessaggio = TestoForzatura(TestoErrore(codice));
        if (d_.forza(codice, TitoloErroreModello(codice), stato::messaggi.TestoMessaggio)) {
            campoErrato = CampoForzato(codice);
            prossimo = campoErrato + 101;
        } else {
            campoErrato = CampoDaCorreggere(codice);
        }
    }
    return campoErrato;
}
