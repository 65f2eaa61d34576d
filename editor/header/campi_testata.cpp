/*
 * Keeps the header fields' texts and flags in arrays indexed by field number, and finds the next
 * field able to take the focus. Numbers outside 1 to 89 are ignored when set, and read as empty,
 * hidden and inactive.
 */
#include "editor/header/campi_testata.h"

QString CampiInMemoria::testo(int campo) const { return valido(campo) ? testi_[size_t(campo)] : QString(); }

void CampiInMemoria::imposta(int campo, const QString& testo) {
    if (!valido(campo)) return;
    const int n = larghezze_[size_t(campo)];
    testi_[size_t(campo)] = n > 0 ? testo.left(n) : testo;
}

bool CampiInMemoria::visibile(int campo) const { return valido(campo) && !nascosti_[size_t(campo)]; }

void CampiInMemoria::mostra(int campo, bool visibile) {
    if (valido(campo)) nascosti_[size_t(campo)] = !visibile;
}

bool CampiInMemoria::attivo(int campo) const { return visibile(campo) && !disabilitati_[size_t(campo)]; }

void CampiInMemoria::larghezza(int campo, int caratteri) {
    if (!valido(campo)) return;
    larghezze_[size_t(campo)] = caratteri;
    // Storing the text again cuts what was already there to the new width.
    imposta(campo, testi_[size_t(campo)]);
}

void CampiInMemoria::abilita(int campo, bool abilitato) {
    if (valido(campo)) disabilitati_[size_t(campo)] = !abilitato;
}

int PrimoCampoAttivo(const CampiTestata& campi, int campo) {
    if (campo < 1 || campo > CampiTestata::kUltimoCampo) return campo;
    for (int giro = 0; giro < CampiTestata::kUltimoCampo; ++giro) {
        if (campi.attivo(campo)) return campo;
        // The remainder makes the wrap: 88 gives 89, and 89 gives 0 + 1 = 1.
        campo = campo % CampiTestata::kUltimoCampo + 1;
    }
    return 0;
}
