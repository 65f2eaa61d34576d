#include "reference/accounts/aggfido.h"

#include "forms/dialogs/colori.h"
#include "common/check_characters.h"
#include "common/date_parts.h"
#include "common/date_serial.h"
#include "forms/dialogs/key_handling.h"
#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/conti_debito.h"
#include "data/ricerca_clienti.h"
#include "forms/dialogs/elecli.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"
#include "search/cercacli.h"
#include "search/cercafido.h"

#include <cmath>

using namespace vk::ui;
using vk::fields::KeyClass;

namespace {

constexpr int kGruppoG = 0, kGruppoF = 1;
using colori::kRosso;
constexpr int kSfondoRighe = colori::kSfondoCampi;  // the box-50 lines
constexpr int kStriscia = colori::kGrigioChiaro;
using colori::kRossoScuro;
constexpr int kVerde = colori::kVerdeChiaro;
constexpr int kLarghezzaMessaggio = 40;
// Between an error message and its rule of underscores.
const QString kSeparatoreMessaggio = QStringLiteral("\n");
// The first field of each group's period rows, and of its days of deferment.
constexpr int kPrimoPeriodo[] = {19, 40};
constexpr int kGiorniDifferimento[] = {16, 37};
constexpr int kCodiceDoganale[] = {17, 38};

CampoManutenzione campo(int n, KeyClass classe, int lunghezza, const char* etichetta = "", const char* colonna = "",
                        const char* riquadro = "", bool ricerca = false) {
    return {.numero = n, .colonna = QLatin1String(colonna), .etichetta = QLatin1String(etichetta), .lunghezza = lunghezza,
            .classe = classe, .taglia = false, .ricerca = ricerca, .riquadro = QLatin1String(riquadro)};
}

GruppoOpzioni tipiPagamento(int gruppo, AggFido* form) {
    const char modo = gruppo == kGruppoG ? 'G' : 'F';
    GruppoOpzioni g{.nome = QStringLiteral("optTipoPag") + QLatin1Char(modo),
                    .colonna = QStringLiteral("TipoPagamento") + QLatin1Char(modo),
                    .opzioni = {{.didascalia = QStringLiteral("NO"), .valore = 0},
                                {.didascalia = QStringLiteral("Differito di gg."), .valore = 1},
                                {.didascalia = QStringLiteral("Periodico"), .valore = 2},
                                {.didascalia = QStringLiteral("Periodico Differito"), .valore = 3}},
                    .nessuna = 0,
                    .predefinita = 0,
                    .orizzontale = false,
                    .riquadro = {.nome = QStringLiteral("Frame1"), .indice = gruppo},
                    .tabDopoCampo = gruppo == kGruppoG ? 15 : 36,
                    // Enter on a payment type chooses it, as Space does.
                    .invioSceglie = true};
    g.cambiata = [form, modo](int tipo) { form->tipoScelto(modo, tipo); };
    return g;
}

DescrizioneTabella descrizioneFido(AggFido* form) {
    DescrizioneTabella d{
        .nomeForm = QStringLiteral("AggFido"),
        .tabella = QStringLiteral("TabellaFidi"),
        .archivio = ArchivioManutenzione::Modelli,
        .titoloIniziale = QStringLiteral("GESTIONE DEI CONTI DI DEBITO"),
        .titoloConsulta = QStringLiteral("GESTIONE DEI CONTI DI DEBITO"),
        .titoloInserimento = QStringLiteral("GESTIONE DEI CONTI DI DEBITO"),
        .titoloVariazione = QStringLiteral("GESTIONE DEI CONTI DI DEBITO"),
        .domandaInserimento = QStringLiteral("Codice FIDO inesistente: Inserisco"),
        .domandaEliminazione = QStringLiteral("Confermi la cancellazione del Conto di Debito"),
        .titoloErroreApertura = QStringLiteral("VORKAN - ERRORE"),
        .testoErroreApertura = QStringLiteral("ERRORE IN APERTURA ARCHIVIO FIDI"),
        .contestoAggiornamento = QStringLiteral("CONTO DI DEBITO "),
        .testoErroreScrittura = QStringLiteral("ERRORE IN FASE DI SCRITTURA DEI DATI"),
        .contestoConChiave = true,
        .inizioAllaChiave = true,
        // A code one character short of the longest moves on with the character that fills it.
        .chiaveAvanzaSePiena = true,
        .svuotaPrimoInInserimento = false,
        .nomeCampi = QStringLiteral("txt"),
        .nomePulsanti = QStringLiteral("Command1"),
        .larghezza = 10800,
        .indiciPulsanti = {.uscita = 1, .conferma = 0, .elimina = 3, .annulla = 2},
        .pulsantiScorrimento = false,
        .comeInserimento = {.titolo = QStringLiteral("NUOVO FIDO"), .siPredefinito = true},
        .comeEliminazione = {.titolo = QStringLiteral("ELIMINAZIONE FIDO"), .siPredefinito = true},
        .titoloErroreCampo = QStringLiteral("VORKAN - ERRORE (%1)"),
        .coloriFuoco = true,
    };
    d.campi = {campo(1, KeyClass::Upper, kLarghezzaColonna, "Descrizione", "Descrizione", "", true),
               campo(2, KeyClass::Upper, 16, "Cliente", "", "", true),
               campo(3, KeyClass::Upper, 35, "", "", "", true),
               campo(4, KeyClass::Upper, kLarghezzaColonna, " 50 Obbig. principale   N.", "ObbligPI", "", true),
               campo(5, KeyClass::Upper, kLarghezzaColonna, "", "ObbligR1"),
               campo(6, KeyClass::Upper, kLarghezzaColonna, "", "ObbligR2"),
               campo(7, KeyClass::Upper, kLarghezzaColonna, "", "ObbligR3"),
               campo(8, KeyClass::Upper, kLarghezzaColonna, " Rappres. da:", "ObbligRap"),
               campo(9, KeyClass::Digits, 2, "Validità: dal"),
               campo(10, KeyClass::Digits, 2),
               campo(11, KeyClass::Digits, 4),
               campo(12, KeyClass::Digits, 2, "al"),
               campo(13, KeyClass::Digits, 2),
               campo(14, KeyClass::Digits, 4),
               campo(15, KeyClass::Decimal, 12, "Massimale")};
    for (int g : {kGruppoG, kGruppoF}) {
        const char* riquadro = g == kGruppoG ? "Frame1(0)" : "Frame1(1)";
        const int base = kGiorniDifferimento[g];
        d.campi.push_back(campo(base, KeyClass::Digits, 3, "", "", riquadro));
        d.campi.push_back(campo(base + 1, KeyClass::Digits, 4, "Cod. Dog.le", "", riquadro));
        d.campi.push_back(campo(base + 2, KeyClass::Upper, 1, "", "", riquadro));
        for (int i = kPrimoPeriodo[g]; i < kPrimoPeriodo[g] + 18; ++i) d.campi.push_back(campo(i, KeyClass::Digits, 2, "", "", riquadro));
    }
    d.opzioni = {tipiPagamento(kGruppoG, form), tipiPagamento(kGruppoF, form)};
    return d;
}

const char* messaggioFido(int campo) {
    switch (campo) {
    case 2:
    case 3: return "CLIENTE INTESTATARIO INESISTENTE";
    case 4: return "OBBLIGATO PRINCIPALE INESISTENTE";
    case 9: return "GIORNO INIZIO VALIDITA' ERRATO";
    case 10: return "MESE INIZIO VALIDITA' ERRATO";
    case 11: return "DATA INIZIO VALIDITA' ERRATA";
    case 12: return "GIORNO FINE VALIDITA' ERRATO";
    case 13: return "MESE FINE VALIDITA' ERRATO";
    case 14: return "DATA FINE VALIDITA' ERRATA";
    case 17:
    case 18:
    case 38:
    case 39: return "INDICARE IL CODICE FIDO EFFETTIVO";
    default: break;
    }
    for (int primo : kPrimoPeriodo) {
        if (campo < primo || campo >= primo + 18) continue;
        switch ((campo - primo) % 3) {
        case 0: return "GIORNO INIZIO PERIODO ERRATO";
        case 1: return "GIORNO FINE PERIODO ERRATO";
        default: return "GIORNO DI SCADENZA ERRATO";
        }
    }
    return nullptr;
}

bool cifre(const QString& t) {
    bool ok = false;
    t.toLongLong(&ok);
    return ok;
}

}  // namespace

QString TestoErroreFido(int campo) {
    const char* messaggio = messaggioFido(campo);
    if (!messaggio) return QString();
    const QString t = QLatin1String(messaggio);
    // Halves go to the even number of blanks.
    const int rientro = int(std::nearbyint((kLarghezzaMessaggio - int(t.size())) / 2.0));
    return QString(std::max(rientro, 0), QLatin1Char(' ')) + t + kSeparatoreMessaggio + QString(kLarghezzaMessaggio, QLatin1Char('_'));
}

AggFido::AggFido() : ManutenzioneTabella(descrizioneFido(this)), Check1(add<CheckBox>(QStringLiteral("Check1"), -1, &riquadro(QStringLiteral("Frame1"), 0))) {
    Check1.setCaption(QStringLiteral("Doppia scadenza (per G e per F)"));
    Check1.onClick = [this] {
        // A second schedule starts with no type chosen; without it the F type is 0.
        scegli(kGruppoF, 0);
        mostraDoppia(Check1.value() == vbChecked);
    };
    Check1.onGotFocus = [this] { entraAltroControllo(); };
    for (int g : {kGruppoG, kGruppoF}) {
        Frame& gruppo = riquadro(QStringLiteral("Frame1"), g);
        Label1[size_t(g)] = &add<Label>(QStringLiteral("Label1"), g, &gruppo);
        Picture1[size_t(2 * g)] = &add<PictureBox>(QStringLiteral("Picture1"), 2 * g, &gruppo);
        Picture1[size_t(2 * g + 1)] = &add<PictureBox>(QStringLiteral("Picture1"), 2 * g + 1, &gruppo);
        // "NO" is the state of no choice, never chosen by the operator.
        opzione(QStringLiteral("optTipoPag") + QLatin1Char(g == kGruppoG ? 'G' : 'F'), 0).setVisible(false);
    }
    disponi();
    ordinaTab({&Check1});
    Cod1.onGotFocus = [this, entra = Cod1.onGotFocus] {
        entra();
        Cod1.setBackColor(kRosso);
    };
    Cod1.onLostFocus = [this, esce = Cod1.onLostFocus] {
        Cod1.setBackColor(stato::impostazioni.ColoriEvidenza[0]);
        esce();
    };
}

void AggFido::disponi() {
    StatusBar1.setVisible(false);
    List1.setVisible(false);
    auto etichetta = [this](int campo) -> Label& { return *find<Label>(QStringLiteral("Ldesc"), campo - 1); };
    auto colloca = [&](int campo, int x, int y, int largo) {
        Btxt(campo).move(x, y, largo, 315);
        if (Label* l = find<Label>(QStringLiteral("Ldesc"), campo - 1)) l->move(l->left(), y + 30, l->width(), 255);
    };
    const int x0 = 1560, riga = 375;
    Lcod.move(120, 165, 1320, 255);
    Cod1.move(x0, 120, 2280, 360);
    int y = 600;
    auto sinistra = [&](int campo, const QString& testo, int largo) {
        Label& l = etichetta(campo);
        l.setCaption(testo);
        l.move(120, y + 30, largo, 255);
    };
    sinistra(1, QStringLiteral("Descrizione"), 1380);
    colloca(1, x0, y, 4440);
    y += riga;
    sinistra(2, QStringLiteral("Cliente"), 1380);
    colloca(2, x0, y, 2160);
    colloca(3, x0 + 2220, y, 4440);
    y += riga + 60;
    Label& obbligato = etichetta(4);
    obbligato.setBackColor(kVerde);
    obbligato.setOpaque(true);
    sinistra(4, QStringLiteral(" 50 Obbig. principale   N."), 2280);
    colloca(4, 2460, y, 2160);
    for (int i = 5; i <= 7; ++i) {
        y += riga - 30;
        colloca(i, 120, y, 5880);
        Btxt(i).setBackColor(kSfondoRighe);
    }
    y += riga;
    Label& rappresentante = etichetta(8);
    rappresentante.setBackColor(kVerde);
    rappresentante.setOpaque(true);
    sinistra(8, QStringLiteral(" Rappres. da:"), 1260);
    colloca(8, 1440, y, 4560);
    Btxt(8).setBackColor(kSfondoRighe);
    y += riga + 60;
    sinistra(9, QStringLiteral("Validità: dal"), 1020);
    colloca(9, 1200, y, 420);
    colloca(10, 1680, y, 420);
    colloca(11, 2160, y, 660);
    Label& al = etichetta(12);
    al.setCaption(QStringLiteral("al"));
    al.move(2940, y + 30, 240, 255);
    colloca(12, 3240, y, 420);
    colloca(13, 3720, y, 420);
    colloca(14, 4200, y, 660);
    Label& massimale = etichetta(15);
    massimale.move(5040, y + 30, 900, 255);
    colloca(15, 5940, y, 1560);
    Btxt(15).setAlignment(vbRightJustify);
    y += riga + 150;

    // The two groups side by side: the caption strip, the payment types,
    // the customs code, and the period rows in two panels.
    const int largoGruppo = 4560, altoRiga = 330, altoGruppo = 3150;
    for (int g : {kGruppoG, kGruppoF}) {
        Frame& gruppo = riquadro(QStringLiteral("Frame1"), g);
        gruppo.setCaption(QString());
        gruppo.move(120 + g * (largoGruppo + 120), y, largoGruppo, altoGruppo);
        Label& striscia = *Label1[size_t(g)];
        striscia.setCaption(g == kGruppoG ? QStringLiteral("SCADENZE ( F e G )") : QStringLiteral("SCADENZE DAZIO ( F )"));
        striscia.setBackColor(kStriscia);
        striscia.setOpaque(true);
        striscia.setForeColor(kRossoScuro);
        striscia.setAlignment(vbCenter);
        striscia.move(60, 90, largoGruppo - 120, 255);
        const QString nome = QStringLiteral("optTipoPag") + QLatin1Char(g == kGruppoG ? 'G' : 'F');
        for (int k = 1; k <= 3; ++k) opzione(nome, k).move(60, 420 + (k - 1) * altoRiga, 2040, 285);
        const int giorni = kGiorniDifferimento[g];
        Btxt(giorni).move(2040, 405, 480, 315);
        Label& codice = etichetta(giorni + 1);
        codice.move(60, 1470, 1020, 255);
        Btxt(giorni + 1).move(1080, 1440, 600, 315);
        Btxt(giorni + 2).move(1740, 1440, 300, 315);
        PictureBox& dalAl = *Picture1[size_t(2 * g)];
        PictureBox& il = *Picture1[size_t(2 * g + 1)];
        dalAl.move(2640, 420, 1140, 255 + 6 * altoRiga + 60);
        il.move(3840, 420, 600, 255 + 6 * altoRiga + 60);
        auto& testaDalAl = add<Label>(QStringLiteral("Label2"), g == kGruppoG ? 0 : 2, &dalAl);
        testaDalAl.setCaption(QStringLiteral(" DAL     AL"));
        testaDalAl.move(30, 0, 1080, 255);
        auto& testaIl = add<Label>(QStringLiteral("Label2"), g == kGruppoG ? 3 : 1, &il);
        testaIl.setCaption(QStringLiteral("IL"));
        testaIl.setAlignment(vbCenter);
        testaIl.move(30, 0, 540, 255);
        for (int r = 0; r < 6; ++r) {
            const int primo = kPrimoPeriodo[g] + 3 * r, yr = 270 + r * altoRiga;
            Btxt(primo).setContainer(&dalAl);
            Btxt(primo).move(60, yr, 480, 315);
            Btxt(primo + 1).setContainer(&dalAl);
            Btxt(primo + 1).move(600, yr, 480, 315);
            Btxt(primo + 2).setContainer(&il);
            Btxt(primo + 2).move(60, yr, 480, 315);
        }
    }
    Check1.move(60, 2790, 4380, 285);
    const int basso = y + altoGruppo;

    // The buttons in a column at the right, in the order of the form.
    const int xPulsanti = 120 + 2 * (largoGruppo + 120);
    int yp = 120;
    for (CommandButton* b : {&Conferma, &Annulla, &Elimina, &Uscita}) {
        b->move(xPulsanti, yp, 1320, 405);
        yp += 480;
    }
    resize(xPulsanti + 1320 + 240, basso + 600);
}

void AggFido::tipoScelto(char modo, int tipo) {
    const int g = modo == 'G' ? kGruppoG : kGruppoF;
    const QString nome = QStringLiteral("optTipoPag") + QLatin1Char(modo);
    opzione(nome, 1).setCaption(tipo == 1 ? QStringLiteral("Differito di gg.") : QStringLiteral("Differito"));
    const int giorni = kGiorniDifferimento[g];
    Btxt(giorni).setVisible(tipo == 1);
    Picture1[size_t(2 * g)]->setVisible(tipo == 2 || tipo == 3);
    Picture1[size_t(2 * g + 1)]->setVisible(tipo == 3);
    // The operator's choice goes on to the fields it asks for; a row being
    // shown or cleared moves no focus.
    if (tipo < 1 || !opzione(nome, tipo).hasFocus()) return;
    const int prossimo = tipo == 1 ? giorni : kPrimoPeriodo[g];
    post([this, prossimo] { Btxt(prossimo).setFocus(); });
}

void AggFido::mostraDoppia(bool doppia) {
    riquadro(QStringLiteral("Frame1"), kGruppoF).setVisible(doppia);
    Label1[kGruppoG]->setCaption(doppia ? QStringLiteral("SCADENZE IVA ( G )") : QStringLiteral("SCADENZE ( F e G )"));
}

bool AggFido::accettato(int campo) const {
    const auto it = accettati_.find(campo);
    return it != accettati_.end() && it->second == Btxt(campo).text();
}

QString AggFido::controllaCliente(int campo) {
    const QString testo = Btxt(campo).text().trimmed();
    auto& cliente = stato::esiti.ClienteCorrente;
    if (campo == 2 || campo == 3) {
        if (testo.isEmpty()) {
            cliente_ = 0;
            Btxt(campo == 2 ? 3 : 2).setText(stato::impostazioni.Spazio);
        } else {
            if (campo == 2 && !ControllaPivaCf(testo).isEmpty()) return TestoErroreFido(campo);
            const LetturaPresenza trovati = campo == 2 ? CercaClientePivaCf(testo) : CercaClienteAcronimo(testo);
            // A registry that could not be read says nothing about the client typed.
            if (trovati.nonLetta()) return campoNonControllato();
            if (trovati.assente() || cliente.CliCodice <= 0) return TestoErroreFido(campo);
            cliente_ = cliente.CliCodice;
            if (campo == 3) Btxt(2).setText(IdentificativoCliente(cliente).trimmed());
            Btxt(3).setText(cliente.CliRagsoc.trimmed());
        }
        accetta(2);
        accetta(3);
        return QString();
    }
    if (!testo.isEmpty()) {
        if (!ControllaPivaCf(testo).isEmpty()) return TestoErroreFido(4);
        const LetturaPresenza trovati = CercaClientePivaCf(testo);
        if (trovati.nonLetta()) return campoNonControllato();
        if (trovati.assente() || cliente.CliCodice <= 0) return TestoErroreFido(4);
        riempiObbligato();
    }
    accetta(4);
    return QString();
}

void AggFido::riempiObbligato() {
    const auto& cliente = stato::esiti.ClienteCorrente;
    Btxt(4).setText(IdentificativoCliente(cliente).trimmed());
    // Lines left from an earlier principal go first.
    const RigheObbligato righe = RigheObbligatoDaCliente(cliente);
    for (int i = 0; i < 3; ++i) Btxt(5 + i).setText(righe.righe[size_t(i)].isEmpty() ? stato::impostazioni.Spazio : righe.righe[size_t(i)]);
    accetta(4);
    if (righe.tralasciata.isEmpty()) return;
    const QString testo = QStringLiteral("RIQUADRO 50: NON C'E' POSTO PER TUTTE LE RIGHE DEL CLIENTE,\n"
                                         "NON E' RIPORTATA LA RAGIONE SOCIALE ESTESA:\n%1")
                              .arg(righe.tralasciata);
    stato::messaggi.TestoMessaggio = testo;
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(testo, vk::vbOKOnly | vk::vbInformation, QStringLiteral("VORKAN - OBBLIGATO PRINCIPALE")));
}

QString AggFido::controllaCampo(int campo) {
    // A field out of sight (a payment type not chosen, one schedule only) keeps its text unchecked.
    if (!engine_->canTakeFocus(campo)) return QString();
    if (campo >= 2 && campo <= 4) return accettato(campo) ? QString() : controllaCliente(campo);
    const QString t = Btxt(campo).text().trimmed();
    const double valore = NullNumero(t);
    bool errato = false;
    switch (campo) {
    case 9:
    case 12: errato = valore > 31; break;
    case 10:
    case 13: errato = valore > 12; break;
    case 11:
    case 14:
        errato = !LeggiPartiData(Btxt(campo - 2).text(), Btxt(campo - 1).text(), t).has_value();
        // A wrong date is corrected from its day.
        if (errato) post([this, campo] { fuocoSenzaControlli(Btxt(campo - 2)); });
        break;
    case 17:
    case 38:
        errato = t.isEmpty();
        if (!errato) Btxt(campo).setText(ZeriSinistra(t, 4));
        break;
    case 18:
    case 39: errato = t.isEmpty() || cifre(t); break;
    default:
        // The days of the period rows: blank, or a day of the month.
        if (messaggioFido(campo)) errato = !t.isEmpty() && (valore < 1 || valore > 31);
        break;
    }
    return errato ? TestoErroreFido(campo) : QString();
}

bool AggFido::controllaConferma() {
    // What the account needs as a whole comes before the fields' own checks:
    // each schedule's payment type, then each schedule's customs code.
    const bool doppia = Check1.value() == vbChecked;
    const auto ferma = [this](const char* testo, Control& dove) {
        stato::messaggi.CampoErrato = 1;
        stato::messaggi.TestoMessaggio = QLatin1String(testo);
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbOKOnly));
        stato::messaggi.CampoErrato = 0;
        fuocoSenzaControlli(dove);
        return false;
    };
    for (int g : {kGruppoG, kGruppoF}) {
        if (g == kGruppoF && !doppia) continue;
        if (scelta(g) > 0) continue;
        return ferma("INDICARE IL TIPO PAGAMENTO",
                     opzione(g == kGruppoG ? QStringLiteral("optTipoPagG") : QStringLiteral("optTipoPagF"), 1));
    }
    for (int g : {kGruppoG, kGruppoF}) {
        if (g == kGruppoF && !doppia) continue;
        const int campo = kCodiceDoganale[g];
        if ((Btxt(campo).text() + Btxt(campo + 1).text()).trimmed().isEmpty())
            return ferma("INDICARE IL CODICE DOGANALE DEL FIDO", Btxt(campo));
    }
    return true;
}

void AggFido::pulisciAltri() {
    cliente_ = 0;
    stato::esiti.ClienteCorrente.CliCodice = 0;
    accettati_.clear();
    Check1.setValue(vbUnchecked);
    mostraDoppia(false);
}

void AggFido::mostraAltri(vk::db::Recordset& rs) {
    auto valore = [&rs](const QString& colonna) { return rs.field(colonna); };
    cliente_ = int32_t(NullNumero(valore(QStringLiteral("Cliente"))));
    if (cliente_ < 1) {
        cliente_ = 0;
        Btxt(2).setText(stato::impostazioni.Spazio);
        Btxt(3).setText(stato::impostazioni.Spazio);
    } else {
        // A client that could not be read is not shown as none: the account
        // is not offered until it can be.
        if (LeggiClienteCodice(cliente_).nonLetta()) {
            rigaNonLetta();
            return;
        }
        const auto& cliente = stato::esiti.ClienteCorrente;
        Btxt(2).setText(IdentificativoCliente(cliente).trimmed());
        Btxt(3).setText(cliente.CliRagsoc.trimmed());
    }
    for (int primo : {9, 12}) {
        const QVariant data = valore(primo == 9 ? QStringLiteral("Validita1") : QStringLiteral("Validita2"));
        const bool vuota = NullNumero(data) == 0;
        Btxt(primo).setText(vuota ? QString() : GiornoData(data));
        Btxt(primo + 1).setText(vuota ? QString() : MeseData(data));
        Btxt(primo + 2).setText(vuota ? QString() : AnnoData(data));
    }
    Btxt(15).setText(TestoNumeroSemplice(NullNumero(valore(QStringLiteral("Massimale")))));
    // Ticking the second schedule clears its type: the row's type comes after.
    const int tipoF = int(NullNumero(valore(QStringLiteral("TipoPagamentoF"))));
    Check1.setValue(tipoF != 0 ? vbChecked : vbUnchecked);
    mostraDoppia(tipoF != 0);
    scegli(kGruppoF, tipoF >= 0 && tipoF <= 3 ? tipoF : 0);
    for (int g : {kGruppoG, kGruppoF}) {
        const QChar modo = QLatin1Char(g == kGruppoG ? 'G' : 'F');
        Btxt(kGiorniDifferimento[g]).setText(TestoNumeroSemplice(NullNumero(valore(QStringLiteral("GiorniDiff") + modo))));
        const auto codice = PartiCodiceFido(valore(QStringLiteral("CodFido") + modo));
        Btxt(kCodiceDoganale[g]).setText(codice[0]);
        Btxt(kCodiceDoganale[g] + 1).setText(codice[1]);
        for (int r = 0; r < 6; ++r) {
            const auto giorni = GiorniPeriodo(valore(QStringLiteral("Scadenza%1%2").arg(modo).arg(r + 1)));
            for (int k = 0; k < 3; ++k) Btxt(kPrimoPeriodo[g] + 3 * r + k).setText(giorni[size_t(k)]);
        }
    }
    accetta(2);
    accetta(3);
    accetta(4);
}

void AggFido::scriviAltri(vk::db::Recordset& rs) {
    rs.setField(QStringLiteral("Cliente"), cliente_);
    rs.setField(QStringLiteral("Validita1"), vk::fields::dateFromParts(Btxt(9).text(), Btxt(10).text(), Btxt(11).text()));
    rs.setField(QStringLiteral("Validita2"), vk::fields::dateFromParts(Btxt(12).text(), Btxt(13).text(), Btxt(14).text()));
    rs.setField(QStringLiteral("Massimale"), NullNumero(Btxt(15).text()));
    for (int g : {kGruppoG, kGruppoF}) {
        const QChar modo = QLatin1Char(g == kGruppoG ? 'G' : 'F');
        rs.setField(QStringLiteral("GiorniDiff") + modo, qlonglong(NullNumero(Btxt(kGiorniDifferimento[g]).text())));
        rs.setField(QStringLiteral("CodFido") + modo, Btxt(kCodiceDoganale[g]).text() + Btxt(kCodiceDoganale[g] + 1).text());
        // Every row as it stands, also those of a type not chosen.
        for (int r = 0; r < 6; ++r) {
            const int primo = kPrimoPeriodo[g] + 3 * r;
            rs.setField(QStringLiteral("Scadenza%1%2").arg(modo).arg(r + 1),
                        RigaPeriodo(Btxt(primo).text(), Btxt(primo + 1).text(), Btxt(primo + 2).text()));
        }
    }
}

void AggFido::apriConto(const QString& codice) {
    // The account goes into the code field and is looked up as the operator's code is.
    bool entrato = false;
    senzaControlli([&] {
        Cod1.setEnabled(true);
        Cod1.setText(codice);
        entrato = Cod1.setFocus();
    });
    if (entrato) post([this] { tab(); });
}

void AggFido::ricercaChiave() {
    QString codice;
    senzaControlli([&] { codice = CercaContoDebito(Cod1.text().trimmed()); });
    if (codice.isEmpty()) {
        Cod1.setFocus();
        return;
    }
    apriConto(codice);
}

bool AggFido::ricercaCampo(int campo) {
    if (campo < 1 || campo > 4) return false;
    if (campo == 1) {
        const QString codice = CercaContoDebito(QString(), Btxt(1).text().trimmed());
        if (!codice.isEmpty()) apriConto(codice);
        return true;
    }
    const QString testo = Btxt(campo).text().trimmed();
    int32_t scelto = 0;
    senzaControlli([&] { scelto = campo == 3 ? CercaCliente(QString(), testo) : CercaCliente(testo, QString()); });
    if (scelto <= 0) return true;
    const auto& cliente = stato::esiti.ClienteCorrente;
    if (campo == 4) {
        riempiObbligato();
        return true;
    }
    cliente_ = scelto;
    Btxt(2).setText(IdentificativoCliente(cliente).trimmed());
    Btxt(3).setText(cliente.CliRagsoc.trimmed());
    accetta(2);
    accetta(3);
    return true;
}

void AggFido::dopoConferma() {
    // Saved, the form starts again from an empty code.
    Cod1.setText(QString());
    ManutenzioneTabella::dopoConferma();
}

void MostraAggFido() { MostraManutenzione<AggFido>(); }
