/* Sets up USART0 with the generated usart0_init() and sends one byte. */
#include <avr/interrupt.h>
#include <avr/io.h>

void usart0_init(void); /* in uart_hello_usart.c, written by usartgen */

int main(void)
{
    usart0_init();
    sei(); /* the transmit complete handler */
    while (!(UCSR0A & (1 << UDRE0))) {
    }
    UDR0 = 'U';
    for (;;) {
    }
}
