#include "receivers/vori3r6receiver.h"

QString Vori3r6Receiver::EXCLUSIVE_PORT;
