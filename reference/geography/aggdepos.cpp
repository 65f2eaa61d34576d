#include "reference/geography/aggdepos.h"

#include "forms/dialogs/colori.h"
#include "common/check_characters.h"
#include "forms/dialogs/key_handling.h"
#include "common/null_values.h"
#include "common/stato.h"
#include "data/ricerca_clienti.h"
#include "forms/dialogs/elecli.h"
#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"

using namespace vk::ui;

namespace {

constexpr int kIdentificativo = 2, kRagioneSociale = 3;
constexpr int kBluScuro = colori::kTestoCampi;
const QString kClienteInesistente = QStringLiteral("CLIENTE INTESTATARIO INESISTENTE");

TipoClienteCorrente& cliente() { return stato::esiti.ClienteCorrente; }

// The identifier shown for a client: its VAT number, else its fiscal code.
QString identificativo(bool taglia) {
    const TipoClienteCorrente& c = cliente();
    if (!c.CliPartitaIva.vuoto()) return taglia ? c.CliPartitaIva.testo().trimmed() : c.CliPartitaIva.testo();
    return taglia ? c.CliCodiceFiscale.testo().trimmed() : c.CliCodiceFiscale.testo();
}

DescrizioneTabella descrizioneDepositi() {
    DescrizioneTabella d{
        .nomeForm = QStringLiteral("AggDepos"),
        .tabella = QStringLiteral("TabellaDepositi"),
        .archivio = ArchivioManutenzione::Modelli,
        .campi = {{.numero = 1, .colonna = QStringLiteral("Descrizione"), .etichetta = QStringLiteral("Descrizione")},
                  {.numero = kIdentificativo, .etichetta = QStringLiteral("Cliente"), .lunghezza = 16, .ricerca = true},
                  {.numero = kRagioneSociale, .lunghezza = 35, .ricerca = true}},
        .titoloIniziale = QStringLiteral("GESTIONE DEPOSITI DOGANALI"),
        .titoloConsulta = QStringLiteral("GESTIONE DEPOSITI"),
        .titoloInserimento = QStringLiteral("INSERIMENTO DEPOSITO"),
        .titoloVariazione = QStringLiteral("VARIAZIONE DEPOSITO "),
        .codiceVuoto = QStringLiteral("INDICARE UN CODICE DI DEPOSITO"),
        .domandaInserimento = QStringLiteral("DEPOSITO INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL DEPOSITO"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA DEPOSITI"),
        .contestoAggiornamento = QStringLiteral("DEPOSITO "),
        .contestoConChiave = true,
        .vuotoComeSpazio = false,
        .schemaTab = true,
        // Up and Down in the fields step back and on as Shift+Tab and Tab.
        .frecce = FrecceCampi::ComeTab,
        .listaCodici = true,
        .larghezzaLista = 4,
        .separatoreLista = QStringLiteral("-"),
        .listaPrimaRiga = true,
        .larghezza = 7170,
        .altezza = 4065,
    };
    // Regimi: the ticked digits in order, then "N" when no C7 message is wanted.
    d.opzioni = {{.nome = QStringLiteral("Option1"),
                  .colonna = QStringLiteral("Regimi"),
                  .opzioni = {{.didascalia = QStringLiteral("SI"), .valore = QString()}, {.didascalia = QStringLiteral("NO"), .valore = QStringLiteral("N")}},
                  .predefinita = 0,
                  .inColonnaComposta = true,
                  .riquadro = {.nome = QStringLiteral("Frame1"), .didascalia = QStringLiteral("Messaggio C7"),
                               .cella = {.colonna = 0, .riga = 3, .colonne = 5, .righe = 2}}}};
    for (int i = 0; i < 10; ++i)
        d.spunte.push_back({.nome = QStringLiteral("Check1"), .indice = i, .didascalia = QString::number(i),
                            .colonna = QStringLiteral("Regimi"), .carattere = QChar(u'0' + i),
                            .cella = {.colonna = 0, .riga = 1}, .riquadro = QStringLiteral("Frame1")});
    return d;
}

}  // namespace

AggDepos::AggDepos() : ManutenzioneTabella(descrizioneDepositi()) {
    for (int i : {kIdentificativo, kRagioneSociale}) Btxt(i).setForeColor(kBluScuro);
    // The ten digits in one row under SI and NO; shown only with SI.
    for (int i = 0; i < 10; ++i) {
        Check1[size_t(i)] = &spunta(QStringLiteral("Check1"), i);
        Check1[size_t(i)]->move(120 + i * 600, 555, 540, 255);
    }
    OptionButton& si = opzione(QStringLiteral("Option1"), 0);
    OptionButton& no = opzione(QStringLiteral("Option1"), 1);
    si.move(120, si.top(), 1000, 255);
    no.move(1320, no.top(), 1000, 255);
    const auto mostraCaselle = [this] {
        const bool vedi = scelta(0) != 1;
        for (CheckBox* c : Check1) c->setVisible(vedi);
    };
    si.onClick = mostraCaselle;
    no.onClick = mostraCaselle;
    Frame1.move(Frame1.left(), Frame1.top(), 6240, 930);
    disponiPulsanti();
}

bool AggDepos::clienteComeMostrato() const {
    return cliente().CliCodice > 0 && Btxt(kIdentificativo).text().trimmed() == identificativoMostrato_ &&
           Btxt(kRagioneSociale).text().trimmed() == nomeMostrato_;
}

QString AggDepos::controllaCampo(int campo) {
    // The client the fields show, untouched since: nothing to look up again
    // (the name shown is no acronym, and a second search might pick another).
    if ((campo == kIdentificativo || campo == kRagioneSociale) && clienteComeMostrato()) return QString();
    if (campo == kIdentificativo) {
        const QString testo = Btxt(kIdentificativo).text().trimmed();
        if (testo.isEmpty()) {
            cliente().CliCodice = 0;
            PulisciCampo(Btxt(kRagioneSociale));
            return QString();
        }
        if (!ControllaPivaCf(testo).isEmpty()) return kClienteInesistente;
        return esitoRicerca(CercaClientePivaCf(Btxt(kIdentificativo).text()));
    }
    if (campo == kRagioneSociale) {
        const QString testo = Btxt(kRagioneSociale).text().trimmed();
        if (testo.isEmpty()) {
            cliente().CliCodice = 0;
            PulisciCampo(Btxt(kIdentificativo));
            return QString();
        }
        return esitoRicerca(CercaClienteAcronimo(Btxt(kRagioneSociale).text()));
    }
    return QString();
}

QString AggDepos::esitoRicerca(const LetturaPresenza& trovati) {
    // A registry that could not be read says nothing about the client typed:
    // the field is not checked, and the typed text stays.
    if (trovati.nonLetta()) return campoNonControllato();
    if (trovati.assente()) return kClienteInesistente;
    mostraCliente();
    return QString();
}

void AggDepos::mostraCliente() {
    // A pick list left without a choice names no client: nothing is shown.
    if (cliente().CliCodice <= 0) {
        svuotaCliente();
        return;
    }
    Btxt(kIdentificativo).setText(identificativo(true));
    Btxt(kRagioneSociale).setText(cliente().CliRagsoc.testo().trimmed());
    ricordaCliente();
}

void AggDepos::ricordaCliente() {
    identificativoMostrato_ = Btxt(kIdentificativo).text().trimmed();
    nomeMostrato_ = Btxt(kRagioneSociale).text().trimmed();
}

void AggDepos::svuotaCliente() {
    cliente().CliCodice = 0;
    PulisciCampo(Btxt(kIdentificativo));
    PulisciCampo(Btxt(kRagioneSociale));
}

void AggDepos::pulisciAltri() {
    cliente().CliCodice = 0;
    for (CheckBox* c : Check1) c->setVisible(true);
}

void AggDepos::mostraAltri(vk::db::Recordset& rs) {
    const int codice = int(NullNumero(rs.field(QStringLiteral("Cliente"))));
    if (codice <= 0) {
        svuotaCliente();
    } else {
        // A client no longer in the register leaves the record cleared
        // (CliCodice 0); one that could not be read is no "no client": the
        // row is not offered, so that CONFERMA cannot store it as none.
        if (LeggiClienteCodice(codice).nonLetta()) {
            rigaNonLetta();
            return;
        }
        mostraCliente();
    }
    for (CheckBox* c : Check1) c->setVisible(scelta(0) != 1);
}

void AggDepos::scriviAltri(vk::db::Recordset& rs) { rs.setField(QStringLiteral("Cliente"), cliente().CliCodice); }

bool AggDepos::ricercaCampo(int campo) {
    if (campo != kIdentificativo && campo != kRagioneSociale) return true;  // the description has no look-up
    TipoClienteCorrente& c = cliente();
    if (campo == kIdentificativo) {
        const QString testo = Btxt(kIdentificativo).text().trimmed();
        bool numero = false;
        testo.toLongLong(&numero);
        c.CliPartitaIva = numero ? testo : QString();
        c.CliCodiceFiscale = numero ? QString() : testo;
        c.CliRagsoc = QString();
    } else {
        c.CliPartitaIva = QString();
        c.CliCodiceFiscale = QString();
        c.CliRagsoc = Btxt(kRagioneSociale).text().trimmed();
    }
    c.CliCodice = 0;
    if (stato::schermi.MostraRicercaClienti) stato::schermi.MostraRicercaClienti();
    // Leaving the field next checks nothing: the search has decided.
    lasciaSenzaControllo();
    if (c.CliCodice <= 0) {
        svuotaCliente();
        return true;
    }
    Btxt(kIdentificativo).setText(identificativo(false));
    Btxt(kRagioneSociale).setText(c.CliRagsoc.testo());
    ricordaCliente();
    return true;
}

QString AggDepos::descrizioneLista(const vk::db::Recordset& rs) {
    const QString regimi = rs.field(QStringLiteral("Regimi")).toString();
    return rs.field(QStringLiteral("Descrizione")).toString().leftJustified(35, QLatin1Char(' '), true) + QLatin1Char('-') +
           (regimi.contains(QLatin1Char('N')) ? QStringLiteral("NO") : regimi);
}

void MostraAggDepos() { MostraManutenzione<AggDepos>(); }
