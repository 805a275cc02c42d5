#include "text/TextWidget.h"

#include "platform/toolkit/Client.h"

int32_t UTWINIT(Client& c) {
    toolkit::clearStatus(c);
    return 1;
}

int32_t UTWTERM(Client& c) {
    toolkit::clearStatus(c);
    return 1;
}
