#include "forms/dialogs/chkcnt.h"

#include "forms/dialogs/gestab.h"
#include "common/number_format.h"
#include "common/stato.h"
#include "platform/core/message_box.h"
#include "platform/ui/keys.h"

namespace {

const QString kLettere = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
// Two digits per letter, A to Z: 10 to 38 without the multiples of 11.
const QString kValori = QStringLiteral("1012131415161718192021232425262728293031323435363738");

int cifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0; }

// The serial part as the general numeric-text test sees it: blanks anywhere
// in it are let through, as that test has always done, besides the signs,
// separators and exponent that the number reading itself accepts.
bool serialeNumerico(QString seriale) {
    seriale.remove(QLatin1Char(' '));
    return ValoreNumerico(seriale).has_value();
}

}  // namespace

uint8_t VerificaSiglaContainer(const QString& sigla) {
    if (sigla.trimmed().size() != 11) return 4;
    // The positions are those of the text as given.
    const QString seriale = sigla.mid(4, 6);
    if (!serialeNumerico(seriale)) return 2;
    const QChar controllo = sigla.back();
    if (controllo < QLatin1Char('0') || controllo > QLatin1Char('9')) return 3;

    long somma = 0;
    for (int i = 0; i < 4; ++i) {
        const qsizetype at = kLettere.indexOf(sigla.at(i), 0, Qt::CaseSensitive);
        if (at < 0) return 1;
        somma += kValori.mid(at * 2, 2).toLong() << i;
    }
    // A sign, a separator or a blank that passed the number test counts as 0.
    for (int i = 4; i < 10; ++i) somma += long(cifra(sigla.at(i))) << i;
    int d = int(somma % 11);
    if (d == 10) d = 0;
    return d == cifra(controllo) ? 0 : uint8_t(10 + d);
}

QString TestoEsitoContainer(uint8_t esito) {
    static const char* const testi[] = {"SIGLA COMPAGNIA NON ALFABETICA", "NUMERO CONTAINER FORMALMENTE ERRATO",
                                        "CIN CONTAINER NON NUMERICO", "SIGLA CONTAINER FORMALMENTE ERRATA"};
    if (esito >= 1 && esito <= 4) return QLatin1String(testi[esito - 1]);
    return QStringLiteral("CIN CONTAINER ERRATO (%1)").arg(int(esito) - 10);
}

QString GestisciTastiContainer(const QString& sigla, int16_t keyCode, int16_t shift) {
    using namespace vk::ui;
    if (!(shift & vbCtrlMask) || (keyCode != vbKeyS && keyCode != vbKeyK)) return QString();

    if (keyCode == vbKeyS) {
        stato::ricerca.CodiceRicerca = sigla.left(4);
        stato::ricerca.DescrizioneRicerca.clear();
        stato::ricerca.TabellaCorrente = QStringLiteral("SIGLECNT");
        RicercaTabella();
        if (stato::ricerca.CodiceRicerca.trimmed().isEmpty()) return QString();
        return stato::ricerca.CodiceRicerca + sigla.mid(4);
    }

    const uint8_t esito = VerificaSiglaContainer(sigla);
    const QString errata = QStringLiteral("SIGLA ERRATA");
    switch (esito) {
    case 0:
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("SIGLA CONTAINER CORRETTA"), vk::vbOKOnly | vk::vbInformation,
                                         QStringLiteral("SIGLA OK")));
        return QString();
    case 1:
    case 2:
    case 3:
    case 4:
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(TestoEsitoContainer(esito), vk::vbOKOnly | vk::vbCritical, errata));
        return QString();
    default: {
        const int d = esito - 10;
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(TestoEsitoContainer(esito) + QStringLiteral("\nVuoi correggere automaticamente"),
                                         vk::vbYesNo | vk::vbCritical | vk::vbQuestion | vk::vbDefaultButton1, errata));
        if (stato::messaggi.RispostaMsg != vk::vbYes) return QString();
        return sigla.left(10) + QString::number(d);
    }
    }
}
