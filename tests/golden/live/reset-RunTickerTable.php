<Table style='width:65%' id='tblRunTicker' class='w3-table w3-striped w3-border w3-bordered w3-centered'><TR class='w3-white' ALIGN='center' VALIGN='middle'><TD colspan=6><FONT FACE='Arial' SIZE=+1><B>Run Ticker</B></tr><TR class='w3-gray' ALIGN='center' VALIGN='middle'><TD><FONT FACE='Arial' SIZE=+1><B>TIMESTAMP</B></FONT></TD><TD><FONT FACE='Arial' SIZE=+1><B>CAR/CLASS</B></FONT></TD><TD><FONT FACE='Arial' SIZE=+1><B>NAME</B></FONT></TD><TD><FONT FACE='Arial' SIZE=+1><B>RUN #</B></FONT></TD><TD><FONT FACE='Arial' SIZE=+1><B>TIME</B></FONT></TD></TR>

</Table>
