/* Test-only control interface of the simulated touch driver.
   Shared by the simulated driver (kernel side, C) and the test support code. */
#ifndef SIMCTL_H
#define SIMCTL_H

#define SIMCTL_DEVICE_NAME "\\\\.\\ZARVIXSIM"

#define SIMCTL_DEVTYPE 0x8123
#define SIMCTL_CODE(fn) (((SIMCTL_DEVTYPE) << 16) | ((fn) << 2)) /* buffered, any access */

#define SIMCTL_RESET        SIMCTL_CODE(0x801) /* no data: default frame, empty journal and queues */
#define SIMCTL_SET_FRAME    SIMCTL_CODE(0x802) /* in: SimFrame */
#define SIMCTL_GET_FRAME    SIMCTL_CODE(0x803) /* out: SimFrame */
#define SIMCTL_GET_JOURNAL  SIMCTL_CODE(0x804) /* out: SimJournal */
#define SIMCTL_CLEAR_JOURNAL SIMCTL_CODE(0x805)
#define SIMCTL_PUSH_EVENT   SIMCTL_CODE(0x806) /* in: up to 6 bytes, one event record */
#define SIMCTL_SET_TEST_RESULT SIMCTL_CODE(0x807) /* in: SIM_TEST_RESULT_SIZE bytes */
#define SIMCTL_GET_HANDLES  SIMCTL_CODE(0x830) /* out: SimHandles */

/* Results by test: each start request picks the result that the NT result
   request then returns; the 9x test requests return theirs at once. Without
   one set, the result of SIMCTL_SET_TEST_RESULT is served. */
#define SIMCTL_SET_LINE_RESULT     SIMCTL_CODE(0x810) /* in: SIM_TEST_RESULT_SIZE bytes */
#define SIMCTL_SET_ANALOG_RESULT   SIMCTL_CODE(0x811) /* in: SIM_TEST_RESULT_SIZE bytes */
#define SIMCTL_SET_RESULT_UNFILLED SIMCTL_CODE(0x812) /* in: 1 byte; nonzero: result reads succeed, no bytes */

#define SIM_TEST_RESULT_SIZE 765
#define SIM_JOURNAL_MAX 256
#define SIM_JOURNAL_BYTES 20
#define SIM_EVENT_MAX 64

/* Where a request came in. */
#define SIM_DEV_NT 0  /* \\.\ZARVIX */
#define SIM_DEV_9X 1  /* \\.\WELMAR */

/* Journal entry kinds. */
#define SIM_KIND_OPEN 1
#define SIM_KIND_IOCTL 2

#pragma pack(push, 1)
typedef struct SimFrame {
    unsigned char touchType;
    unsigned char firmware;
    unsigned short driverVersion;
    unsigned char refuseOpen;      /* nonzero: ZARVIX and WELMAR vanish (no driver) */
    unsigned char pad[3];
    unsigned long failCode;        /* request code (NT) or number (9x) that fails; 0 = none */
    long failCount;                /* how many times it fails; -1 = always */
    /* last values the frame was given (reflect what writes did) */
    unsigned char buzzer, contrast, intensity, lineTimeout, touchMode, wideArea;
    unsigned char pad2[2];
    /* resistive offsets in force: left X, top Y, right X, bottom Y of the
       last record set; a reset (kind 0) puts the whole raw range back,
       0, 0, 4095, 4095, which is also what the driver starts with */
    unsigned short resOffsets[4];
} SimFrame;

typedef struct SimEntry {
    unsigned char kind;            /* SIM_KIND_* */
    unsigned char device;          /* SIM_DEV_* */
    unsigned char ok;              /* 1 succeeded, 0 failed */
    unsigned char pad;
    unsigned long code;            /* ioctl code; for opens: desired access */
    unsigned long share;           /* for opens: share access */
    unsigned long inSize;
    unsigned long outSize;
    unsigned char in[SIM_JOURNAL_BYTES];
} SimEntry;

/* Handles on \\.\ZARVIX and \\.\WELMAR (the control device is not counted).
   Counted since the driver started; a reset does not clear them. */
typedef struct SimHandles {
    unsigned long open;            /* opened and not yet closed */
    unsigned long opened;          /* successful opens */
    unsigned long closed;
} SimHandles;

typedef struct SimJournal {
    unsigned long count;           /* entries recorded (may exceed SIM_JOURNAL_MAX: oldest kept) */
    SimEntry entries[SIM_JOURNAL_MAX];
} SimJournal;
/* Event records and frame commands for the debug page (codes 0x820-0x82F).
   An event request takes the oldest pushed record and fails when none is left;
   with an endless record set, an empty queue answers that record instead. */
#define SIMCTL_SET_ENDLESS_EVENT SIMCTL_CODE(0x820) /* in: 0 bytes (off) or up to 6 bytes, the record */
#define SIMCTL_GET_COMMANDS      SIMCTL_CODE(0x821) /* out: SimCommands */
/* The waiting mode: an event request that finds no record is held pending
   until one is pushed (or it is cancelled), as a real driver may hold it.
   Off by default and after a reset, which fails the requests still held. */
#define SIMCTL_SET_EVENT_WAIT    SIMCTL_CODE(0x822) /* in: 1 byte, nonzero: wait */
#define SIMCTL_GET_EVENT_STATS   SIMCTL_CODE(0x823) /* out: SimEventStats */
/* Several records at once, as a frame's bytes come in chunks: in: one byte,
   the record size (1 to 6), then the records; out: unsigned long, how many
   the queue took (oldest first, the rest refused). */
#define SIMCTL_PUSH_EVENTS       SIMCTL_CODE(0x824)
/* Hardware that goes away or drags, as a real driver may show it (codes
   0x825-0x82F). A reset ends every one of them.
   Gone: every handle opened before fails each request (the device was
   removed: STATUS_DEVICE_DOES_NOT_EXIST, which Win32 reports as
   ERROR_DEV_NOT_EXIST, or STATUS_NO_SUCH_DEVICE for the 9x device), held
   event requests fail so, and new opens fail (the device names go, as
   ERROR_FILE_NOT_FOUND). Back (0): new opens succeed again; handles from
   before stay dead, as after a real removal, a reset included. */
#define SIMCTL_SET_GONE          SIMCTL_CODE(0x825) /* in: 1 byte, nonzero: gone */
/* Slow: every request on the touch devices (not the control device, and not
   opens) is answered only after the given time; held meanwhile, cancellable.
   0: at once. */
#define SIMCTL_SET_DELAY         SIMCTL_CODE(0x826) /* in: unsigned long, milliseconds */
/* The cancel of a held request (an event request in the waiting mode, or a
   slow one) completes after the given time; SIM_CANCEL_NEVER: never (until
   a reset, which ends it as cancelled); 0: at once (the default). */
#define SIMCTL_SET_CANCEL_DELAY  SIMCTL_CODE(0x827) /* in: unsigned long, milliseconds */
#define SIM_CANCEL_NEVER 0xFFFFFFFFUL
/* Failing: every request on the touch devices (held event requests too)
   fails with the given NTSTATUS, while the device names stay and opens
   succeed, as a driver answers whose device is being removed
   (STATUS_DELETE_PENDING) or stopped (STATUS_INVALID_DEVICE_STATE), or one
   that keeps failing (STATUS_IO_DEVICE_ERROR). 0: off. */
#define SIMCTL_SET_FAIL_STATUS   SIMCTL_CODE(0x828) /* in: long, the NTSTATUS */

#define SIM_COMMAND_SIZE 17

typedef struct SimCommands {
    unsigned long count;           /* IOCTL_TOUCH_SEND_COMMAND requests served since the reset */
    unsigned long lastSize;        /* input size of the last one */
    unsigned char last[SIM_COMMAND_SIZE];
    unsigned char pad[3];
} SimCommands;

/* Event requests since the reset (a reset does not end the count of those still held). */
typedef struct SimEventStats {
    unsigned long served;          /* answered with a record */
    unsigned long pending;         /* held now */
    unsigned long cancelled;       /* held ones that ended through their cancel routine */
    unsigned long held;            /* held at all, however they ended */
} SimEventStats;
#pragma pack(pop)

#endif
