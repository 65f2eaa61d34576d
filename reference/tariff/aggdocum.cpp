#include "reference/tariff/aggdocum.h"

#include "common/dialogs/gesparam.h"
#include "common/stato.h"
#include "platform/db/recordset.h"

namespace {

// The five particulars, in column order, with their headings.
const char* const kColonne[] = {"NAZIONE", "Anno", "Identificativo", "Quantita", "Unimisura"};
const char* const kIntestazioni[] = {"Nazione", "Anno", "Identificativo", "Quantità", "Unità di misura"};
constexpr int kArancio = 0x0040C0;
constexpr int kVerde = 0x00C000;

DescrizioneTabella descrizioneDocum() {
    DescrizioneTabella d;
    d.nomeForm = QStringLiteral("AggDocum");
    d.tabella = QStringLiteral("CERTIFICATI");
    d.larghezzaChiave = 5;
    d.campi = {{1, QStringLiteral("DescRidotta"), QStringLiteral("Descrizione"), 23, vk::fields::KeyClass::AsTyped, false, true},
               {2, QStringLiteral("Descrizione"), QStringLiteral("Descrizione completa"), 255, vk::fields::KeyClass::AsTyped, true,
                true, true}};
    d.titoloIniziale = QStringLiteral("GESTIONE CERTIFICATI/DOCUMENTI ");
    d.titoloConsulta = QStringLiteral("GESTIONE CERTIFICATI");
    d.titoloInserimento = QStringLiteral("INSERIMENTO DEL CERTIFICATO");
    d.titoloVariazione = QStringLiteral("VARIAZIONE DEL CERTIFICATO");
    d.codiceVuoto = QStringLiteral("INDICARE UN CODICE CERTIFICATO");
    d.domandaInserimento = QStringLiteral("CODICE DEL CERTIFICATO INESISTENTE: INSERISCI");
    d.domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL CERTIFICATO");
    d.titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA CERTIFICATI");
    d.contestoAggiornamento = QStringLiteral("TABELLA CERTIFICATI");
    d.listaCodici = true;
    d.larghezzaLista = 4;
    d.separatoreLista = QStringLiteral(" ");
    d.larghezza = 9225;
    d.altezza = 4020;
    return d;
}

}  // namespace

AggDocum::AggDocum() : ManutenzioneTabella(descrizioneDocum()) {
    const int y = Btxt(2).top() + Btxt(2).height() + 120;
    std::vector<vk::ui::Control*> propri;
    for (int i = 0; i < 5; ++i) {
        // Each pair in a frame of its own, so that the two exclude each other only.
        Frame1[size_t(i)] = &add<vk::ui::Frame>(QStringLiteral("Frame1"), i);
        Frame1[size_t(i)]->setCaption(QString::fromUtf8(kIntestazioni[i]));
        Frame1[size_t(i)]->move(120 + i * 1500, y, 1400, 900);
        optObblig[size_t(i)] = &add<vk::ui::OptionButton>(QStringLiteral("optObblig"), i, Frame1[size_t(i)]);
        optObblig[size_t(i)]->setCaption(QStringLiteral("Obbligatorio"));
        optObblig[size_t(i)]->move(60, 240, 1280, 255);
        optFacolt[size_t(i)] = &add<vk::ui::OptionButton>(QStringLiteral("optFacolt"), i, Frame1[size_t(i)]);
        optFacolt[size_t(i)]->setCaption(QStringLiteral("Facoltativo"));
        optFacolt[size_t(i)]->move(60, 540, 1280, 255);
        propri.push_back(optObblig[size_t(i)]);
        propri.push_back(optFacolt[size_t(i)]);
    }
    LAmmessi.setCaption(QStringLiteral("Ammessi:"));
    LAmmessi.move(120, y + 1000, 1000, 255);
    chkDeroga.setCaption(QStringLiteral("Deroga"));
    chkDeroga.move(1200, y + 1000, 1400, 255);
    chkPostuma.setCaption(QStringLiteral("Pres. postuma"));
    chkPostuma.move(2700, y + 1000, 1800, 255);
    chkTrasporto.setCaption(QStringLiteral("Trasporto"));
    chkTrasporto.move(7200, 120, 1500, 255);
    chkAccisa.setCaption(QStringLiteral("Accisa"));
    chkAccisa.move(7200, 420, 1500, 255);
    Web.setCaption(QStringLiteral("CONSULTA  &WEB"));
    Web.move(7200, 720, 1700, 375);
    for (vk::ui::Control* c : {static_cast<vk::ui::Control*>(&chkDeroga), static_cast<vk::ui::Control*>(&chkPostuma),
                               static_cast<vk::ui::Control*>(&chkTrasporto), static_cast<vk::ui::Control*>(&chkAccisa)})
        propri.push_back(c);
    ordinaTab(propri);
    resize(std::max(width(), 9225), std::max(height(), y + 2600));

    chkDeroga.onClick = [this] { aspettoSpunta(chkDeroga, true); };
    chkPostuma.onClick = [this] { aspettoSpunta(chkPostuma, true); };
    chkTrasporto.onClick = [this] { aspettoSpunta(chkTrasporto, false); };
    chkAccisa.onClick = [this] { aspettoSpunta(chkAccisa, false); };
    aspettoSpunta(chkDeroga, true);
    aspettoSpunta(chkPostuma, true);
    Web.onMouseDown = [this](int, int, int, int) { pulsanteGiu(); };
    Web.onClick = [this] {
        ConsultazioneTariffaWeb();
        // Whatever was being typed is dropped: back to browse.
        finale();
    };
}

void AggDocum::aspettoSpunta(vk::ui::CheckBox& c, bool colorata) {
    vk::ui::Font f = c.font();
    f.bold = c.value() == vk::ui::vbChecked;
    c.setFont(f);
    if (colorata) c.setForeColor(f.bold ? kArancio : kVerde);
}

void AggDocum::posiziona() {
    const int larghezzaSchermo = stato::servizi.LeggiSchermo ? stato::servizi.LeggiSchermo().larghezza : 0;
    if (larghezzaSchermo > 0 && width() + MskLeft > larghezzaSchermo) MskLeft = larghezzaSchermo - width() - 40;
    move(MskLeft, MskTop);
}

QString AggDocum::controllaCampo(int campo) {
    if (campo == 1 && Btxt(1).text().trimmed().isEmpty()) return QStringLiteral("INDICARE LA DESCRIZIONE DEL CERTIFICATO");
    return QString();
}

void AggDocum::pulisciAltri() {
    for (int i = 0; i < 5; ++i) {
        optObblig[size_t(i)]->setValue(false);
        optFacolt[size_t(i)]->setValue(false);
    }
    for (vk::ui::CheckBox* c : {&chkDeroga, &chkPostuma, &chkTrasporto, &chkAccisa}) c->setValue(vk::ui::vbUnchecked);
}

void AggDocum::mostraAltri(vk::db::Recordset& rs) {
    for (int i = 0; i < 5; ++i) {
        const QVariant v = rs.field(QLatin1String(kColonne[i]));
        const int valore = v.isNull() ? 0 : v.toInt();
        // A value other than 0, 1 or 2 leaves the pair as it was.
        if (valore == 0) {
            optObblig[size_t(i)]->setValue(false);
            optFacolt[size_t(i)]->setValue(false);
        } else if (valore == 1) {
            optFacolt[size_t(i)]->setValue(false);
            optObblig[size_t(i)]->setValue(true);
        } else if (valore == 2) {
            optObblig[size_t(i)]->setValue(false);
            optFacolt[size_t(i)]->setValue(true);
        }
    }
    const auto spunta = [&rs](const char* colonna) {
        const QVariant v = rs.field(QLatin1String(colonna));
        return !v.isNull() && v.toInt() != 0 ? vk::ui::vbChecked : vk::ui::vbUnchecked;
    };
    chkDeroga.setValue(spunta("Deroga"));
    chkPostuma.setValue(spunta("Postuma"));
    chkTrasporto.setValue(spunta("Trasporto"));
    chkAccisa.setValue(spunta("Accise"));
}

void AggDocum::scriviAltri(vk::db::Recordset& rs) {
    for (int i = 0; i < 5; ++i)
        rs.setField(QLatin1String(kColonne[i]), optObblig[size_t(i)]->value() ? 1 : optFacolt[size_t(i)]->value() ? 2 : 0);
    rs.setField(QStringLiteral("Deroga"), chkDeroga.value() == vk::ui::vbChecked ? 1 : 0);
    rs.setField(QStringLiteral("Postuma"), chkPostuma.value() == vk::ui::vbChecked ? 1 : 0);
    rs.setField(QStringLiteral("Trasporto"), chkTrasporto.value() == vk::ui::vbChecked ? 1 : 0);
    rs.setField(QStringLiteral("Accise"), chkAccisa.value() == vk::ui::vbChecked ? 1 : 0);
}

void MostraAggDocum(int32_t left, int32_t top) {
    AggDocum f;
    f.MskLeft = left;
    f.MskTop = top;
    f.mostra();
}
