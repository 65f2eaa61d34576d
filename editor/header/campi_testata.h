#pragma once
// The header form's entry fields (1 to 89) as its computations and checks see
// them: a text per field number, whether the field is shown and can take
// the focus. The screen gives its controls behind this; the computations
// and the tests use the plain set of texts below.
#include <QString>
#include <array>

class CampiTestata {
public:
    static constexpr int kUltimoCampo = 89;
    virtual ~CampiTestata() = default;
    virtual QString testo(int campo) const = 0;
    // The field cuts the text at its width.
    virtual void imposta(int campo, const QString& testo) = 0;
    virtual bool visibile(int campo) const = 0;
    virtual void mostra(int campo, bool visibile) = 0;
    // Enabled and visible: the field can take the focus.
    virtual bool attivo(int campo) const { return visibile(campo); }
};

// Texts in memory, each cut at its width when one is given (0: no limit).
class CampiInMemoria : public CampiTestata {
public:
    QString testo(int campo) const override;
    void imposta(int campo, const QString& testo) override;
    bool visibile(int campo) const override;
    void mostra(int campo, bool visibile) override;
    bool attivo(int campo) const override;
    void larghezza(int campo, int caratteri);
    void abilita(int campo, bool abilitato);

private:
    static bool valido(int campo) { return campo >= 1 && campo <= kUltimoCampo; }
    std::array<QString, kUltimoCampo + 1> testi_{};
    std::array<int, kUltimoCampo + 1> larghezze_{};
    std::array<bool, kUltimoCampo + 1> nascosti_{};
    std::array<bool, kUltimoCampo + 1> disabilitati_{};
};

// The field that gets the focus from `campo` on: the field itself when it can
// take the focus, else the next one that can (89 is followed by 1). One round
// at most: 0 when no field can take it. A number outside 1 to 89 is returned
// as it is.
int PrimoCampoAttivo(const CampiTestata& campi, int campo);
