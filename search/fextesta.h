#pragma once
// FexTesta, the export header form: the declaration search shows it in the
// export flow where the import flow shows the header editor. It is empty in
// this application.
#include "platform/ui/form.h"

class FexTesta : public vk::ui::Form {
public:
    FexTesta();
};
