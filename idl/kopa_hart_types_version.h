/* The version of the host's type library: the IDL's library attribute and the
   component's look-up of the registered library both take it from here. */
#ifndef KOPA_HART_TYPES_VERSION_H
#define KOPA_HART_TYPES_VERSION_H

#define KOPA_HART_TYPES_VERSION 0.24

#endif
